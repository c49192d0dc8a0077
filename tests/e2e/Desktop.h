#pragma once
// A desktop as users have it, from Debian's packages, on the test's display:
// openbox as the window manager and trayer as the notification area, each
// ended when the desktop goes.

#include "RealWindow.h"

#include <QRect>

#include <filesystem>
#include <optional>
#include <string>

class TDesktop
{
public:
    // The programs a desktop needs, for a skip message when one is missing.
    static constexpr const char *Packages = "openbox, trayer";
    static bool Installed();

    // Starts both, their output into Logs, and waits until the window
    // manager runs and the notification area takes icons.
    TDesktop(const std::string &Display, const std::filesystem::path &Logs);
    bool Running() const { return FRunning; }

    // Where the icon of the program whose icon window has this title lies
    // in the notification area, once it docked.
    std::optional<QRect> DockedIcon(const std::string &Title) const;
    // Maximises the window as users do: a double click on its title bar.
    bool Maximise(const TWindow &Window) const;

private:
    std::string FDisplay;
    std::optional<TChild> FWindowManager, FTray;
    bool FRunning = false;
};
