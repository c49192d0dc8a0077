// The real program writes into a record only a file that is the record's own.
// A recorder refused its file at one run start, which wins it at a later one
// of the same start, appends to the rows the other recorder wrote; recorders
// named like the project's file or the settings file leave both as they are;
// and after "Neu" the console record of a project without a file writes in
// the working folder, not beside the last project.

#include "ProgramRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;

// Where the window shows what the tests click: the "Neu" icon, the run
// page's tab, and the connect and disconnect buttons of the run page.
const QPoint NewIcon(14, 14), RunTab(172, 17), ConnectButton(60, 49), DisconnectButton(60, 82);

// Whether no socket holds the UDP port on 127.0.0.1: the program let go of
// it, as it does when the run stops.
bool PortFree(int Port)
{
    const int Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(Port));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool Free = Fd >= 0 && ::bind(Fd, reinterpret_cast<sockaddr *>(&A), sizeof A) == 0;
    if (Fd >= 0)
        ::close(Fd);
    return Free;
}

// A record file's lines, each header line as "HEADER".
std::vector<std::string> Lines(const std::filesystem::path &File)
{
    std::istringstream In(ReadFile(File));
    std::vector<std::string> Found;
    for (std::string Line; std::getline(In, Line);)
        Found.push_back(Line.starts_with("--- ") ? "HEADER" : Line);
    return Found;
}

using TLines = std::vector<std::string>;

class RecordFilesRun : public ProgramRun
{
protected:
    void Click(QPoint InWindow) { ASSERT_TRUE(ClickAt(XDisplay(), Window.Frame.topLeft() + InWindow)); }
};

// Two recorders on two sheets whose names lead to one file: the first's
// through "one", a link to the project folder.
class RefusedRecorderRun : public RecordFilesRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        return UdpProjectHead(OwnPort, PeerPort) + "PMSHEET\nname \"Eins\"\n" + ProbeForwarder(10, 10) +
               "PMFILEREC\nsource \"#3\"\nposition x=10 y=105\nfile \"one/record.dat\"\n"
               "PMSHEET\nname \"Zwei\"\n"
               "PMFILEREC\nsource \"#4\"\nposition x=10 y=10\nfile \"record.dat\"\n";
    }
    void SetUp() override
    {
        RecordFilesRun::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            std::filesystem::create_directory_symlink(".", Dir / "one");
    }
};

// The first run: the first recorder keeps record.dat, the second is refused.
// Between the runs the link leads the first recorder elsewhere; at the next
// run start the second wins record.dat, and appends.
TEST_F(RefusedRecorderRun, ARecorderThatWinsTheFileAtALaterRunAppendsToIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    Peer.SendTo(OwnPort, "#3F1;#4F2;");
    ASSERT_TRUE(WaitFor([&] { return Lines(Dir / "record.dat") == TLines{"HEADER", "1 1"}; }, SlowCap(10s)))
        << ReadFile(Dir / "record.dat");
    Click(DisconnectButton);
    ASSERT_TRUE(WaitFor([&] { return PortFree(OwnPort); }, SlowCap(10s))) << "the run did not stop; " << HowItEnded();

    std::filesystem::remove(Dir / "one");
    std::filesystem::create_directory(Dir / "d1");
    std::filesystem::create_directory_symlink("d1", Dir / "one");
    Click(ConnectButton);
    AwaitAnswer(SlowCap(20s));
    Peer.SendTo(OwnPort, "#3F3;#4F4;");
    EXPECT_TRUE(WaitFor([&] { return Lines(Dir / "d1" / "record.dat") == TLines{"HEADER", "2 3"}; }, SlowCap(10s)))
        << ReadFile(Dir / "d1" / "record.dat");
    EXPECT_TRUE(WaitFor([&] { return !Lines(Dir / "record.dat").empty() && Lines(Dir / "record.dat").back() == "1 4"; },
                        SlowCap(10s)))
        << ReadFile(Dir / "record.dat");
    EXPECT_EQ(Lines(Dir / "record.dat"), (TLines{"HEADER", "1 1", "HEADER", "1 4"}));
}

// Recorders named like the project's file and the settings file, beside one
// that records into a file of its own.
class ProgramFilesRun : public RecordFilesRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        std::string Text = UdpProjectHead(OwnPort, PeerPort) + "PMSHEET\nname \"Anlage\"\n" + ProbeForwarder(10, 10);
        int Y = 60;
        for (const char *File : {"project.pelm", "pelmora.settings", "rec.dat"})
            Text += "PMFILEREC\nsource \"#3\"\nposition x=10 y=" + std::to_string(Y += 45) + "\nfile \"" + File + "\"\n";
        return Text;
    }
    void SetUp() override
    {
        RecordFilesRun::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            WriteFile(Dir / "pelmora.settings", Settings);
    }
    const std::string Settings = "PMGLOBALGENERAL\nlanguage \"nn\"\n";
};

TEST_F(ProgramFilesRun, NoRecorderWritesTheProjectFileOrTheSettingsFile)
{
    const std::string Project = ReadFile(Dir / "project.pelm");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    Peer.SendTo(OwnPort, "#3F1;#3F2;");
    ASSERT_TRUE(WaitFor([&] { return Lines(Dir / "rec.dat") == TLines{"HEADER", "1 1", "2 2"}; }, SlowCap(10s)))
        << ReadFile(Dir / "rec.dat");
    EXPECT_EQ(ReadFile(Dir / "project.pelm"), Project);
    EXPECT_EQ(ReadFile(Dir / "pelmora.settings"), Settings);
}

// The last project, in a folder of its own, records the console into
// record.dat beside it, which holds yesterday's lines.
class NewProjectRun : public RecordFilesRun
{
protected:
    std::string ProjectText(int, int) override { return "PMSHEET\n"; }
    void SetUp() override
    {
        RecordFilesRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::filesystem::create_directory(Dir / "last");
        WriteFile(Dir / "last" / "A.pelm", "PMGENERAL\nversion \"V1.1\"\nconsoleRecActive true\n"
                                           "consoleRecFile \"record.dat\"\nPMSHEET\nname \"Anlage\"\n");
        WriteFile(Dir / "last" / "record.dat", Yesterday);
    }
    const std::string Yesterday = "--- 01.01.2030 10:00.00 ---\nyesterday's line\n";
};

// The console record goes on recording after "Neu", in a project without a
// file, which has no folder: it writes record.dat in the working folder.
TEST_F(NewProjectRun, AProjectWithoutAFileRecordsInTheWorkingFolder)
{
    StartProgram({"last/A.pelm"});
    const auto [Shown, Sized] = AwaitWindow("A - Pelmora", StartCap);
    ASSERT_TRUE(Shown.has_value() && Sized) << "no window titled \"A - Pelmora\"; " << HowItEnded();
    Window = *Shown;
    Click(NewIcon);
    ASSERT_TRUE(WaitFor([] { return WindowNamed(XDisplay(), "Pelmora").has_value(); }, SlowCap(10s)))
        << "\"Neu\" did not name the window \"Pelmora\"";
    Click(RunTab);
    Click(ConnectButton);
    EXPECT_TRUE(WaitFor([&] { return Lines(Dir / "record.dat") == TLines{"HEADER"}; }, SlowCap(10s)))
        << "the console record did not open in the working folder; " << HowItEnded();
    EXPECT_EQ(ReadFile(Dir / "last" / "record.dat"), Yesterday);
}

} // namespace
