// A project opened through the Open button leaves the real program's window
// as one given on the command line does, however the file was chosen: the
// tooltips show at once, and the first click on a page tab changes the page.
// Before, a double click on the file left Qt sending the mouse to the dialog's
// hidden list, and a name typed and confirmed with Enter left its completions
// open, which kept every tooltip away and took the next click.

#include "Desktop.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// The program's pop-up windows on the screen (tooltips, menus, completions):
// the window manager frames the program's other windows, these it leaves at
// the top of the tree.
std::vector<QRect> ShownPopups()
{
    std::vector<QRect> Found;
    std::istringstream Tree(Output({"xwininfo", "-root", "-tree"}));
    // "     0x400012 "Pelmora": ("pelmora" "Pelmora")  34x22+170+309  +170+309"
    const std::regex Line(R"(^     (0x[0-9a-f]+) .*\("pelmora" "Pelmora"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+))");
    for (std::string L; std::getline(Tree, L);) {
        std::smatch M;
        if (std::regex_search(L, M, Line) &&
            Output({"xwininfo", "-id", M[1]}).find("IsViewable") != std::string::npos)
            Found.emplace_back(std::stoi(M[4]), std::stoi(M[5]), std::stoi(M[2]), std::stoi(M[3]));
    }
    return Found;
}

// Rests the pointer on Where, as a user who wants to read a tooltip does, and
// returns the tooltip that shows beside it.
std::optional<QRect> TipAt(QPoint Where)
{
    Output({"xdotool", "mousemove", "--sync", std::to_string(Where.x() - 3), std::to_string(Where.y() - 3)});
    Output({"xdotool", "mousemove", "--sync", std::to_string(Where.x()), std::to_string(Where.y())});
    std::optional<QRect> Tip;
    WaitFor([&] {
        for (const QRect &R : ShownPopups())
            if (R.adjusted(-40, -40, 40, 40).contains(Where))
                Tip = R;
        return Tip.has_value();
    }, SlowCap(5s));
    return Tip;
}

// Whether some text is written in Area: a pixel there is dark.
bool Written(const QImage &Shot, const QRect &Area)
{
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (Shot.valid(X, Y) && qGray(Shot.pixel(X, Y)) < 100)
                return true;
    return false;
}

// The selected page tab stands open to the top edge of the tab bar; the others
// leave the bar's grey there.
bool PageSelected(const TWindow &Window, int Tab)
{
    const QPoint TopOfTab = Window.Frame.topLeft() + QPoint(120 + 2 + 101 * Tab + 50, 0);
    return GrabScreen().pixelColor(TopOfTab) == QColor(0x8F, 0x8F, 0x8F);
}

} // namespace

class OpenDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnPath({"Xvfb", "xwininfo", "xdotool"}))
            GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed (packages xvfb, x11-utils, xdotool)";
        // Qt shows tooltips in the active window only: a window manager makes it so.
        if (!TDesktop::Installed())
            GTEST_SKIP() << "the desktop's programs are not installed (packages " << TDesktop::Packages << ")";
        ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
        Dir = FreshFolder("pelmora-e2e-open");
        Desktop.emplace(XDisplay(), Dir);
        ASSERT_TRUE(Desktop->Running()) << "the window manager did not start";
        WriteFile(Dir / "project.pelm", "PMSHEET\n"
                                        "name \"Anlage\"\n"
                                        "PMBUTTON\n"
                                        "denom \"Kesselhaus Nord, Pumpengruppe drei mit Vorlauf\"\n"
                                        "showDenom true\n"
                                        "outSource \"#5\"\n"
                                        "position x=10 y=10\n"
                                        "size x=120 y=40\n");
    }
    void TearDown() override
    {
        Program.reset();
        Desktop.reset();
        if (!Dir.empty() && !HasFailure())
            std::filesystem::remove_all(Dir);
    }

    // Starts the program without a project and opens the project through the
    // Open button and its dialog, where Choose picks the file.
    void OpenWith(const std::function<void(const TWindow &Dialog)> &Choose)
    {
        Program.emplace(std::vector<std::string>{PELMORA_BIN}, Dir.string(), (Dir / "program.log").string());
        const auto [Shown, Sized] = AwaitWindow("Pelmora", StartCap);
        ASSERT_TRUE(Shown.has_value() && Sized) << "the window did not show; see " << Dir / "program.log";
        std::optional<TWindow> Main;
        ASSERT_TRUE(WaitFor([&] { return (Main = WindowNamed(XDisplay(), "Pelmora")) && Main->Viewable; }, SlowCap(10s)));
        ASSERT_TRUE(ClickAt(XDisplay(), Main->Frame.topLeft() + QPoint(30 + 14, 14)));
        std::optional<TWindow> Dialog;
        ASSERT_TRUE(WaitFor([&] { return (Dialog = WindowNamed(XDisplay(), "Öffnen")) && Dialog->Viewable; }, SlowCap(10s)))
            << "the open dialog did not show";
        // The list has read the folder once its first row, the project, shows.
        ASSERT_TRUE(WaitFor([&] { return Written(GrabScreen(), QRect(Dialog->Frame.topLeft() + QPoint(130, 62), QSize(100, 16))); },
                            SlowCap(10s)))
            << "the dialog does not list the project";
        Choose(*Dialog);
        ASSERT_TRUE(WaitFor([&] { return (Window = WindowNamed(XDisplay(), "project - Pelmora")).has_value(); }, SlowCap(10s)))
            << "the project was not opened";
    }

    std::filesystem::path Dir;
    std::optional<TDesktop> Desktop;
    std::optional<TChild> Program;
    std::optional<TWindow> Window;
};

TEST_F(OpenDialog, AProjectOpenedThroughTheDialogShowsTooltipsAndTakesTheFirstClick)
{
    const struct {
        const char *Way;
        std::function<void(const TWindow &)> Choose;
    } Ways[] = {
        // A quick double click, whose release follows its press at once.
        {"a double click on the file", [](const TWindow &D) { ClickAt(XDisplay(), D.Frame.topLeft() + QPoint(175, 70), 1, 2); }},
        {"its name typed and Enter", [](const TWindow &) {
             Output({"xdotool", "type", "--delay", "50", "project.pelm"});
             PressKeys(XDisplay(), "Return");
         }},
    };
    for (const auto &W : Ways) {
        SCOPED_TRACE(W.Way);
        ASSERT_NO_FATAL_FAILURE(OpenWith(W.Choose));
        const QPoint Client = Window->Frame.topLeft();
        EXPECT_TRUE(TipAt(Client + QPoint(14, 14))) << "the New button shows no tooltip";
        ASSERT_TRUE(PageSelected(*Window, 1)) << "the edit page is not shown after the open";
        ASSERT_TRUE(ClickAt(XDisplay(), Client + QPoint(120 + 2 + 50, 15)));
        EXPECT_TRUE(WaitFor([&] { return PageSelected(*Window, 0); }, SlowCap(5s)))
            << "the first click on the run page's tab was lost";
        // The button is 120 wide and cuts its name; the tooltip shows it whole.
        const std::optional<QRect> Tip = TipAt(Client + QPoint(70, 150));
        ASSERT_TRUE(Tip.has_value()) << "the button whose name gave way shows no tooltip";
        EXPECT_GT(Tip->width(), 120);
        Program.reset();
    }
}
