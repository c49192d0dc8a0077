// The real program started three times as a user starts it: on a project
// whose recorder writes beside it; then on a picture in another folder under
// a project's name, or bare with that picture picked with the Open button,
// which is refused; then with "load last project" on and connected. The last
// project keeps its own folder through the refused open: its recorder writes
// beside it, and the file of the same name in the other folder, another
// project's measurements, stays as it was.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using namespace std::chrono_literals;

class LastProject : public ProgramRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        return UdpProjectHead(OwnPort, PeerPort) + "PMSHEET\nname \"Anlage\"\n" + ProbeForwarder(10, 10) +
               "PMFILEREC\nsource \"#3\"\nposition x=10 y=105\nfile \"rec.dat\"\n";
    }

    void SetUp() override
    {
        ProgramRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::filesystem::create_directory(Dir / "other");
        WriteFile(Dir / "other" / "pic.pelm", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        WriteFile(Dir / "other" / "rec.dat", Precious);
    }

    // The program ends once its window is closed.
    void Close(const TWindow &Main)
    {
        ASSERT_TRUE(RequestClose(XDisplay(), Main));
        ASSERT_TRUE(Program->WaitExit(SlowCap(10s))) << "the program did not end after its window was closed";
    }

    // The refusal's message box over the window is answered, then the window closed.
    void AnswerRefusalAndClose()
    {
        TTitled Windows;
        ASSERT_TRUE(WaitFor([&] {
            Windows = TitledPelmora();
            return Windows.Main && !Windows.Boxes.empty();
        }, StartCap)) << "no message box over the window; " << HowItEnded();
        ASSERT_TRUE(TypeKeys(XDisplay(), Windows.Boxes.front(), "Return"));
        ASSERT_TRUE(WaitFor([] { return TitledPelmora().Boxes.empty(); }, SlowCap(10s))) << "the box did not close";
        Close(*Windows.Main);
    }

    // The three starts, the second refusing the picture as RefuseThePicture has it.
    void ThreeStarts(const std::function<void()> &RefuseThePicture)
    {
        StartProgram({"project.pelm"});
        const auto [Opened, Sized] = AwaitWindow("project - Pelmora", StartCap);
        ASSERT_TRUE(Opened.has_value()) << "the first start showed no window named after the project; " << HowItEnded();
        ASSERT_NO_FATAL_FAILURE(Close(*Opened));

        ASSERT_NO_FATAL_FAILURE(RefuseThePicture());
        std::string Settings = ReadFile(Dir / "pelmora.settings");
        const std::string Last = "\nprojectPath \"" + Dir.string() + "/\"\nlastProjectFile \"project.pelm\"\n";
        EXPECT_NE(Settings.find(Last), std::string::npos) << Settings;

        const std::string Off = "\nautoLoadProject false\n";
        ASSERT_NE(Settings.find(Off), std::string::npos) << Settings;
        Settings.replace(Settings.find(Off), Off.size(), "\nautoLoadProject true\n");
        WriteFile(Dir / "pelmora.settings", Settings);
        StartProgram({"-connect"});
        const auto [Loaded, LoadedSized] = AwaitWindow("Pelmora", StartCap);
        ASSERT_TRUE(Loaded.has_value()) << "the third start showed no window; " << HowItEnded();
        AwaitAnswer(SlowCap(20s));
        Peer.SendTo(OwnPort, "#3F1;#3F2;#3F3;");
        std::vector<std::string> Rows;
        EXPECT_TRUE(WaitFor([&] {
            std::istringstream In(ReadFile(Dir / "rec.dat"));
            Rows.clear();
            for (std::string Line; std::getline(In, Line);)
                Rows.push_back(Line);
            return Rows.size() >= 4;
        }, SlowCap(10s))) << "nothing recorded beside the project";
        EXPECT_EQ(ReadFile(Dir / "other" / "rec.dat"), Precious);
        ASSERT_EQ(Rows.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(Rows.begin() + 1, Rows.end()),
                  (std::vector<std::string>{"1 1", "2 2", "3 3"}));
        EXPECT_TRUE(TitledPelmora().Boxes.empty()) << "a question or message stands over the window";
        ASSERT_NO_FATAL_FAILURE(Close(*Loaded));
        EXPECT_NE(ReadFile(Dir / "pelmora.settings").find(Last), std::string::npos);
    }

    const std::string Precious = "precious measurements of another project\n";
};

TEST_F(LastProject, KeepsItsFolderThroughAPictureRefusedOnTheCommandLine)
{
    ThreeStarts([this] {
        StartProgram({"other/pic.pelm"});
        AnswerRefusalAndClose();
    });
}

TEST_F(LastProject, KeepsItsFolderThroughAPictureRefusedByTheOpenButton)
{
    if (!OnPath({"xdotool"}))
        GTEST_SKIP() << "xdotool is not installed; the test types into the open dialog with it";
    ThreeStarts([this] {
        StartProgram({});
        const auto [Bare, Sized] = AwaitWindow("Pelmora", StartCap);
        ASSERT_TRUE(Bare.has_value()) << "the bare start showed no window; " << HowItEnded();
        ASSERT_TRUE(TypeKeys(XDisplay(), *Bare, "ctrl+o"));
        std::optional<TWindow> Dialog;
        ASSERT_TRUE(WaitFor([&] {
            Dialog = WindowNamed(XDisplay(), "Öffnen");
            return Dialog && Dialog->Viewable;
        }, SlowCap(10s))) << "no open dialog";
        // The dialog starts in the project folder; the name typed is taken from there.
        ASSERT_TRUE(TypeKeys(XDisplay(), *Dialog, "o t h e r slash p i c period p e l m Return"));
        AnswerRefusalAndClose();
    });
}

} // namespace
