// The real program started with settings it cannot follow: asking for the last
// project, which is gone, or too large to be read. A message box says so over
// the window, and once the user has closed it and then the window, the settings
// still name the project for the next start, or the file too large is kept.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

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
