// The real program started with settings it cannot follow: asking for the last
// project, which is gone, or too large to be read. A message box says so over
// the window, and once the user has closed it and then the window, the settings
// still name the project for the next start, or the file too large is kept.
// And started without a project after one was open: the settings name that
// one, which the start does not load, and no save writes over it.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Starts the program in Dir, answers the message box it shows over its window
// and closes the window, as a user would; the program must end then.
void StartAnswerAndClose(const std::filesystem::path &Dir)
{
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
}

class StartFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnPath({"Xvfb", "xwininfo", "xdotool"}))
            GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed; the test needs them";
        ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
        Dir = FreshFolder("pelmora-e2e-startfiles");
    }
    void TearDown() override
    {
        if (!Dir.empty() && !HasFailure())
            std::filesystem::remove_all(Dir);
    }
    std::filesystem::path Dir;
};

TEST_F(StartFiles, AMissingLastProjectIsReportedAndStaysNamedForTheNextStart)
{
    WriteFile(Dir / "pelmora.settings", "PMGLOBALGENERAL\n"
                                        "projectPath \"" + Dir.string() + "/\"\n"
                                        "lastProjectFile \"gone.pelm\"\n"
                                        "autoLoadProject true\n");
    ASSERT_NO_FATAL_FAILURE(StartAnswerAndClose(Dir));
    EXPECT_NE(ReadFile(Dir / "pelmora.settings").find("\nlastProjectFile \"gone.pelm\"\n"), std::string::npos)
        << ReadFile(Dir / "pelmora.settings");
    EXPECT_FALSE(std::filesystem::exists(Dir / "gone.pelm")) << "nothing was saved in its place";
}

// Two starts as a user makes them: the program opened on a project and
// closed, then started bare, here in English. The second shows a new project
// under no file name, and Ctrl+S asks for one instead of writing the empty
// project over the last one, which the settings still name afterwards.
TEST_F(StartFiles, AStartWithoutAProjectAsksForANameOnItsFirstSave)
{
    const std::string Last = "PMSHEET\nname \"Anlage\"\nPMNUMERICDISP\nsource \"#1\"\nposition x=10 y=10\n";
    WriteFile(Dir / "project.pelm", Last);
    const std::string Log = (Dir / "program.log").string();
    {
        TChild First({PELMORA_BIN, "project.pelm"}, Dir.string(), Log);
        const auto [Shown, Sized] = AwaitWindow("project - Pelmora", StartCap);
        ASSERT_TRUE(Shown.has_value()) << "the first start showed no window titled \"project - Pelmora\"";
        ASSERT_TRUE(RequestClose(XDisplay(), *Shown));
        ASSERT_TRUE(First.WaitExit(SlowCap(10s))) << "the first start did not end after its window was closed";
    }
    const std::string Named = "\nlastProjectFile \"project.pelm\"\n";
    ASSERT_NE(ReadFile(Dir / "pelmora.settings").find(Named), std::string::npos) << ReadFile(Dir / "pelmora.settings");

    TChild Second({PELMORA_BIN, "-lang=en"}, Dir.string(), Log);
    const auto [Shown, Sized] = AwaitWindow("Pelmora", StartCap);
    ASSERT_TRUE(Shown.has_value() && Sized) << "the second start showed no window titled \"Pelmora\"";
    ASSERT_TRUE(TypeKeys(XDisplay(), *Shown, "ctrl+s"));
    std::optional<TWindow> Dialog;
    EXPECT_TRUE(WaitFor([&] {
        Dialog = WindowNamed(XDisplay(), "Save as");
        return (Dialog && Dialog->Viewable) || ReadFile(Dir / "project.pelm") != Last;
    }, SlowCap(10s))) << "Ctrl+S neither asked for a name nor saved";
    EXPECT_TRUE(ReadFile(Dir / "project.pelm") == Last) << "the last project was written over";
    EXPECT_FALSE(WindowNamed(XDisplay(), "project - Pelmora").has_value())
        << "the window names a project it does not show";
    ASSERT_TRUE(Dialog && Dialog->Viewable) << "no save dialog";

    ASSERT_TRUE(TypeKeys(XDisplay(), *Dialog, "Escape"));
    ASSERT_TRUE(WaitFor([] {
        const auto D = WindowNamed(XDisplay(), "Save as");
        return !D || !D->Viewable;
    }, SlowCap(10s))) << "the save dialog did not close";
    ASSERT_TRUE(RequestClose(XDisplay(), *Shown));
    ASSERT_TRUE(Second.WaitExit(SlowCap(10s))) << "the second start did not end after its window was closed";
    EXPECT_TRUE(ReadFile(Dir / "project.pelm") == Last);
    EXPECT_NE(ReadFile(Dir / "pelmora.settings").find(Named), std::string::npos) << ReadFile(Dir / "pelmora.settings");
}

// The settings written on closing are the defaults, in a file of their own.
TEST_F(StartFiles, ASettingsFileTooLargeIsKeptWhenTheProgramCloses)
{
    const std::string TooLarge = "PMGLOBALGENERAL\nstartInRunMode true\n" + std::string(1024 * 1024, '\n');
    WriteFile(Dir / "pelmora.settings", TooLarge);
    ASSERT_NO_FATAL_FAILURE(StartAnswerAndClose(Dir));
    EXPECT_TRUE(ReadFile(Dir / "pelmora.settings.too-large") == TooLarge) << "the refused file was not kept";
    const std::string Written = ReadFile(Dir / "pelmora.settings");
    EXPECT_NE(Written.find("\nstartInRunMode false\n"), std::string::npos) << Written;
}

} // namespace
