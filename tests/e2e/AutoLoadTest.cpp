// The real program started with the settings asking for the last project,
// which is gone: a message box says so over the window, and once the user has
// closed it and then the window, the settings still name the project for the
// next start.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// The mapped top-level windows titled "Pelmora": the main window, at its
// start size, and the message boxes the program shows over it.
struct TTitled {
    std::optional<TWindow> Main;
    std::vector<TWindow> Boxes;
};

TTitled TitledPelmora()
{
    TTitled Found;
    std::istringstream Ids(Output({"xdotool", "search", "--onlyvisible", "--name", "^Pelmora$"}));
    for (std::string Id; Ids >> Id;) {
        const std::string Info = Output({"xwininfo", "-display", XDisplay(), "-id", Id});
        if (Info.find("IsViewable") == std::string::npos)
            continue;
        const TWindow W{std::stoul(Id), QRect(), true};
        if (Info.find("Width: 974") != std::string::npos)
            Found.Main = W;
        else
            Found.Boxes.push_back(W);
    }
    return Found;
}

TEST(AutoLoad, AMissingLastProjectIsReportedAndStaysNamedForTheNextStart)
{
    if (!OnPath({"Xvfb", "xwininfo", "xdotool"}))
        GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed; the test needs them";
    ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
    const std::filesystem::path Dir = FreshFolder("pelmora-e2e-autoload");
    WriteFile(Dir / "pelmora.settings", "PMGLOBALGENERAL\n"
                                        "projectPath \"" + Dir.string() + "/\"\n"
                                        "lastProjectFile \"gone.pelm\"\n"
                                        "autoLoadProject true\n");
    TChild Program({PELMORA_BIN}, Dir.string(), (Dir / "program.log").string());
    TTitled Windows;
    ASSERT_TRUE(WaitFor([&] {
        Windows = TitledPelmora();
        return Windows.Main && !Windows.Boxes.empty();
    }, StartCap)) << "no message box over the window; the program's output is in " << Dir / "program.log";
    ASSERT_TRUE(TypeKeys(XDisplay(), Windows.Boxes.front(), "Return"));
    ASSERT_TRUE(WaitFor([] { return TitledPelmora().Boxes.empty(); }, SlowCap(10s))) << "the message box did not close";

    ASSERT_TRUE(RequestClose(XDisplay(), *Windows.Main));
    ASSERT_TRUE(Program.WaitExit(SlowCap(10s))) << "the program did not end after its window was closed";
    EXPECT_NE(ReadFile(Dir / "pelmora.settings").find("\nlastProjectFile \"gone.pelm\"\n"), std::string::npos)
        << ReadFile(Dir / "pelmora.settings");
    EXPECT_FALSE(std::filesystem::exists(Dir / "gone.pelm")) << "nothing was saved in its place";
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(Dir);
}

} // namespace
