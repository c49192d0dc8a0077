// The real program opened on a project from the command line saves it with
// Ctrl+S at once, as a user expects: no click into the window first.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SaveShortcut, CtrlSSavesAProjectOpenedFromTheCommandLineWithoutAClick)
{
    if (!OnPath({"Xvfb", "xwininfo", "xdotool"}))
        GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed (packages xvfb, x11-utils, xdotool)";
    ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
    const std::filesystem::path Dir = FreshFolder("pelmora-e2e-save");
    const std::filesystem::path Project = Dir / "project.pelm";
    // Only what differs from the defaults: a save writes every key.
    const std::string Written = "PMSHEET\nname \"Anlage\"\nPMNUMERICDISP\nsource \"#1\"\nposition x=10 y=10\n";
    WriteFile(Project, Written);
    const auto Before = std::filesystem::last_write_time(Project) - std::chrono::hours(1);
    std::filesystem::last_write_time(Project, Before);

    TChild Program({PELMORA_BIN, "project.pelm"}, Dir.string(), (Dir / "program.log").string());
    const auto [Window, Sized] = AwaitWindow("project - Pelmora", std::chrono::seconds(30));
    ASSERT_TRUE(Window.has_value()) << "no window titled \"project - Pelmora\" appeared; the program "
                                    << (Program.Running() ? "runs" : "ended") << ", its output is in "
                                    << Dir / "program.log";
    ASSERT_TRUE(Sized);

    ASSERT_TRUE(TypeKeys(XDisplay(), *Window, "ctrl+s"));
    std::string Saved;
    const bool Changed = WaitFor([&] {
        Saved = ReadFile(Project);
        return Saved != Written && Saved.find("framewidth") != std::string::npos;
    }, std::chrono::seconds(10));
    EXPECT_TRUE(Changed) << "Ctrl+S did not save; the file holds:\n" << Saved;
    EXPECT_GT(std::filesystem::last_write_time(Project), Before);
    // The project saved is the one opened.
    EXPECT_NE(Saved.find("PMNUMERICDISP\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("source \"#1\"\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("position x=10 y=10\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("name \"Anlage\"\n"), std::string::npos) << Saved;
    EXPECT_TRUE(Program.Running());
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(Dir);
}
