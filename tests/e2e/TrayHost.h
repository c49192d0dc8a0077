#pragma once
// A notification area of the tests' own for the X server: it owns the
// selection _NET_SYSTEM_TRAY_S0 of the screen, tells the clients so with a
// MANAGER message, and docks every icon that asks (SYSTEM_TRAY_REQUEST_DOCK)
// into its window at the top right of the screen, side by side.

#include <QRect>

#include <atomic>
#include <string>
#include <thread>

class TTrayHost
{
public:
    static constexpr int IconSize = 32;
    static constexpr int MaxIcons = 4;

    explicit TTrayHost(const std::string &Display);
    ~TTrayHost();
    TTrayHost(const TTrayHost &) = delete;
    TTrayHost &operator=(const TTrayHost &) = delete;

    // It owns the selection and answers dock requests.
    bool Running() const { return FThread.joinable(); }
    int Docked() const { return FDocked.load(); }
    // Where docked icon Index lies on the screen.
    QRect Icon(int Index) const;

private:
    void Loop();

    void *FDisplay = nullptr;
    unsigned long FTray = 0;
    QRect FArea;
    std::atomic<bool> FQuit{false};
    std::atomic<int> FDocked{0};
    std::thread FThread;
};
