// The real program opened on a project from the command line saves it with
// Ctrl+S at once, as a user expects: no click into the window first; and one
// key press saves once, as one click on the save button does.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace {

// Counts the times a file of a folder is written: closed after writing, or
// put in place by a rename, as a safe save does.
class TFileWrites
{
public:
    TFileWrites(const std::filesystem::path &Dir, std::string Name)
        : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), FName(std::move(Name))
    {
        if (FFd >= 0)
            FWatching = inotify_add_watch(FFd, Dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) >= 0;
    }
    ~TFileWrites()
    {
        if (FFd >= 0)
            close(FFd);
    }
    TFileWrites(const TFileWrites &) = delete;
    TFileWrites &operator=(const TFileWrites &) = delete;

    bool Watching() const { return FWatching; }

    // The writes seen so far.
    int Count()
    {
        alignas(inotify_event) char Buffer[4096];
        for (;;) {
            const ssize_t Got = read(FFd, Buffer, sizeof Buffer);
            if (Got <= 0)
                return FCount;
            for (ssize_t At = 0; At < Got;) {
                const auto *E = reinterpret_cast<const inotify_event *>(Buffer + At);
                FCount += E->len > 0 && FName == E->name;
                At += ssize_t(sizeof(inotify_event) + E->len);
            }
        }
    }

private:
    int FFd;
    std::string FName;
    bool FWatching = false;
    int FCount = 0;
};

} // namespace

class SaveShortcut : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnPath({"Xvfb", "xwininfo", "xdotool"}))
            GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed (packages xvfb, x11-utils, xdotool)";
        ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
        Dir = FreshFolder("pelmora-e2e-save");
        Project = Dir / "project.pelm";
        WriteFile(Project, Written);
        Before = std::filesystem::last_write_time(Project) - std::chrono::hours(1);
        std::filesystem::last_write_time(Project, Before);

        Program.emplace(std::vector<std::string>{PELMORA_BIN, "project.pelm"}, Dir.string(),
                        (Dir / "program.log").string());
        const auto [Shown, Sized] = AwaitWindow("project - Pelmora", StartCap);
        ASSERT_TRUE(Shown.has_value()) << "no window titled \"project - Pelmora\" appeared; the program "
                                       << (Program->Running() ? "runs" : "ended") << ", its output is in "
                                       << Dir / "program.log";
        ASSERT_TRUE(Sized);
        Window = *Shown;
    }
    void TearDown() override
    {
        Program.reset();
        if (!Dir.empty() && !HasFailure())
            std::filesystem::remove_all(Dir);
    }

    // Only what differs from the defaults: a save writes every key.
    const std::string Written = "PMSHEET\nname \"Anlage\"\nPMNUMERICDISP\nsource \"#1\"\nposition x=10 y=10\n";
    std::filesystem::path Dir, Project;
    std::filesystem::file_time_type Before;
    std::optional<TChild> Program;
    TWindow Window{};
};

TEST_F(SaveShortcut, CtrlSSavesAProjectOpenedFromTheCommandLineWithoutAClick)
{
    ASSERT_TRUE(TypeKeys(XDisplay(), Window, "ctrl+s"));
    std::string Saved;
    const bool Changed = WaitFor([&] {
        Saved = ReadFile(Project);
        return Saved != Written && Saved.find("framewidth") != std::string::npos;
    }, SlowCap(std::chrono::seconds(10)));
    EXPECT_TRUE(Changed) << "Ctrl+S did not save; the file holds:\n" << Saved;
    EXPECT_GT(std::filesystem::last_write_time(Project), Before);
    // The project saved is the one opened.
    EXPECT_NE(Saved.find("PMNUMERICDISP\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("source \"#1\"\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("position x=10 y=10\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("name \"Anlage\"\n"), std::string::npos) << Saved;
    EXPECT_TRUE(Program->Running());
}

// A second write would bring a second error message on a full disk. Closing
// the window is handled after everything the key and the click started, so
// the writes counted then are all there are.
TEST_F(SaveShortcut, OneCtrlSWritesTheProjectOnceAsOneClickOnTheSaveButtonDoes)
{
    TFileWrites Writes(Dir, "project.pelm");
    ASSERT_TRUE(Writes.Watching());
    // A click on the empty sheet gives it the keyboard.
    ASSERT_TRUE(ClickAt(XDisplay(), Window.Frame.center()));
    ASSERT_TRUE(TypeKeys(XDisplay(), Window, "ctrl+s"));
    ASSERT_TRUE(WaitFor([&] { return Writes.Count() >= 1; }, SlowCap(std::chrono::seconds(10)))) << "Ctrl+S did not save";

    // The save button, fourth of the file icons at the window's top left.
    const QPoint SaveButton = Window.Frame.topLeft() + QPoint(90 + 14, 14);
    ASSERT_TRUE(ClickAt(XDisplay(), SaveButton));
    ASSERT_TRUE(RequestClose(XDisplay(), Window));
    ASSERT_TRUE(Program->WaitExit(SlowCap(std::chrono::seconds(30)))) << "the program did not end when asked";
    EXPECT_EQ(Writes.Count(), 2) << "one write for Ctrl+S and one for the click";
}
