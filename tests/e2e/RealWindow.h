#pragma once
// What the end-to-end tests need to run the real program as a user would: a
// private X server (Xvfb), child processes, the program's window found by its
// title, screenshots, mouse clicks and the close request a window manager
// sends when the user closes a window.

#include "PollUntil.h"
#include "Sanitized.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Every program of Tools is installed.
bool OnPath(const std::vector<std::string> &Tools);

// What a helper program prints (its errors are dropped).
std::string Output(const std::vector<std::string> &Argv);

// A child process, started in Dir (when not empty), its output and errors
// into Log (when not empty), after InChild ran in it (only calls a child of a
// threaded process may make: setrlimit, signal); ended with SIGTERM and
// reaped when the handle goes, unless it ended by itself before.
class TChild
{
public:
    TChild(const std::vector<std::string> &Argv, const std::string &Dir, const std::string &Log = {},
           const std::function<void()> &InChild = {});
    ~TChild();
    TChild(const TChild &) = delete;
    TChild &operator=(const TChild &) = delete;

    bool Running();
    // Waits up to Bound for the process to end by itself.
    bool WaitExit(std::chrono::milliseconds Bound);
    // The exit code once it ended normally, else -1.
    int ExitCode() const { return FExitCode; }
    // The signal that ended it, else 0.
    int EndSignal() const { return FEndSignal; }

private:
    bool Reap(int Options);

    pid_t FPid = -1;
    bool FEnded = false;
    int FExitCode = -1;
    int FEndSignal = 0;
};

// The display (":N") of the test program's own Xvfb, which chose a free
// display itself; empty when Xvfb is missing or did not start. The server is
// shared by every test of the program (the screenshots hold one connection to
// it) and goes when the program ends; DISPLAY and QT_QPA_PLATFORM point this
// process and its children at it.
const std::string &XDisplay();

struct TWindow {
    unsigned long Id;
    QRect Frame; // on the screen
    bool Viewable = false; // mapped, and so on the screen
};

// The top-level window with exactly this title, mapped or not.
std::optional<TWindow> WindowNamed(const std::string &Display, const std::string &Title);

// The window with this title as the program first shows it: Sized once it
// has its start size, 974 x 509 (it may be mapped before it has it), within
// Bound; otherwise as last seen, if at all.
struct TShownWindow {
    std::optional<TWindow> Window;
    bool Sized = false;
};
TShownWindow AwaitWindow(const std::string &Title, std::chrono::milliseconds Bound);

// Asks the window to close, as a window manager does when the user closes it
// (WM_DELETE_WINDOW).
bool RequestClose(const std::string &Display, const TWindow &Window);

// Asks the window manager to minimise the window, as its title bar's button
// does (WM_CHANGE_STATE to iconic).
bool Minimise(const std::string &Display, const TWindow &Window);

// A click at a screen position, through the X test extension (xdotool);
// button 1 is the left one, 3 the right one; Count 2 is a double click.
bool ClickAt(const std::string &Display, QPoint Where, int Button = 1, int Count = 1);

// Key presses as xdotool names them ("Down", "Return"), one after the other.
bool PressKeys(const std::string &Display, const std::string &Keys);

// Gives the window the keyboard, as a window manager does for a window that
// appears, and types Keys in xdotool's names ("ctrl+s"), through the X test
// extension.
bool TypeKeys(const std::string &Display, const TWindow &Window, const std::string &Keys);

// The whole screen; opens this process's connection to the display first.
QImage GrabScreen();

// The smallest rectangle holding every pixel of exactly this colour inside Area.
std::optional<QRect> ColourBox(const QImage &Shot, QColor Colour, QRect Area);

// A fresh folder under the system's temporary folder, by its real path.
std::filesystem::path FreshFolder(const std::string &Stem);

// What the real program may take from its start until its window (or a message
// over it) shows, on a busy machine: sanitized, at a load of 20 on eight cores,
// it took 14 to 36 s. Every wait for a start has this cap; the program's other
// answers have SlowCap of what they take without a sanitizer.
inline constexpr std::chrono::milliseconds StartCap = SlowCap(std::chrono::seconds(60));

// Screenshots and helper programs are costly looks: a calmer pace.
inline bool WaitFor(const std::function<bool()> &Condition, std::chrono::milliseconds Bound)
{
    return PollUntil(Condition, Bound, std::chrono::milliseconds(50));
}
