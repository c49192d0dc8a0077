#include "Desktop.h"

#include <regex>
#include <sstream>

using namespace std::chrono_literals;

bool TDesktop::Installed() { return OnPath({"openbox", "trayer", "xprop"}); }

// A window manager just started may drop a window mapped while it sets up:
// the notification area comes first, and the window manager runs once it
// took over the area's window.
TDesktop::TDesktop(const std::string &Display, const std::filesystem::path &Logs) : FDisplay(Display)
{
    FTray.emplace(std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                                           "--width", "96", "--height", "32"},
                  "", (Logs / "trayer.log").string());
    std::optional<TWindow> Panel;
    if (!WaitFor([&] { return (Panel = WindowNamed(Display, "panel")) && Panel->Viewable; }, 10s))
        return;
    FWindowManager.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, "", (Logs / "openbox.log").string());
    std::ostringstream Id;
    Id << "0x" << std::hex << Panel->Id;
    FRunning = WaitFor([&] {
        const std::string Clients = Output({"xprop", "-display", Display, "-root", "_NET_CLIENT_LIST"});
        return std::regex_search(Clients, std::regex(Id.str() + "\\b"));
    }, 10s);
}

// A docked icon is reparented into the area's panel; its title is the
// program's, its size that of the panel's slot.
std::optional<QRect> TDesktop::DockedIcon(const std::string &Title) const
{
    const std::string Tree = Output({"xwininfo", "-display", FDisplay, "-root", "-tree"});
    // 0x600010 "Pelmora": ("pelmora" "Pelmora")  22x30+0+0  +1257+1
    const std::regex Line(R"(\s0x[0-9a-f]+ ")" + Title + R"(": \("[^"]*" "[^"]*"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+)"
                          R"(\s+\+(-?\d+)\+(-?\d+))");
    for (auto I = std::sregex_iterator(Tree.begin(), Tree.end(), Line); I != std::sregex_iterator(); ++I) {
        const QRect R(std::stoi((*I)[3]), std::stoi((*I)[4]), std::stoi((*I)[1]), std::stoi((*I)[2]));
        if (R.width() > 1 && R.width() <= 64 && R.height() <= 64)
            return R;
    }
    return std::nullopt;
}

// The title bar lies in the top part of the frame the window manager puts
// around the window.
bool TDesktop::Maximise(const TWindow &Window) const
{
    const std::string Extents =
        Output({"xprop", "-display", FDisplay, "-id", std::to_string(Window.Id), "_NET_FRAME_EXTENTS"});
    std::smatch M;
    if (!std::regex_search(Extents, M, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))")) || std::stoi(M[3]) < 2)
        return false;
    return ClickAt(FDisplay, QPoint(Window.Frame.center().x(), Window.Frame.top() - std::stoi(M[3]) / 2), 1, 2);
}
