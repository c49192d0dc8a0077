// The real program under a file-size limit, as "ulimit -f" or a service's
// LimitFSIZE sets one, and with the signal such a limit sends left as it
// comes, which ends a process: a write past the limit fails as on a full disk
// and the program goes on. The recorder's file keeps whole rows, and a save
// says that it failed and leaves the project file as it was.

#include "ProgramRun.h"

#include <csignal>
#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;

constexpr rlim_t Limit = 2048;

class SizeLimitRun : public ProgramRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        std::string Text = UdpProjectHead(OwnPort, PeerPort) +
                           "PMSHEET\n"
                           "name \"Anlage\"\n" +
                           ProbeForwarder(10, 10) +
                           "PMFILEREC\n"
                           "source \"#3\"\n"
                           "position x=10 y=100\n"
                           "file \"rec.dat\"\n";
        // Saved with all their keys, these take the project past the limit.
        for (int I = 0; I < 12; ++I)
            Text += "PMNUMERICDISP\nsource \"#" + std::to_string(10 + I) + "\"\nposition x=200 y=" +
                    std::to_string(10 + 30 * I) + "\n";
        return Text;
    }
    void SetUp() override
    {
        InChild = [] {
            const rlimit Bytes{Limit, Limit};
            setrlimit(RLIMIT_FSIZE, &Bytes);
            signal(SIGXFSZ, SIG_DFL);
        };
        ProgramRun::SetUp();
    }
};

TEST_F(SizeLimitRun, TheRecorderKeepsWholeRowsAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    // Some 8 bytes a row: far more than the limit lets the file take.
    constexpr int Values = 1000, PerDatagram = 50;
    for (int First = 1; First <= Values; First += PerDatagram) {
        std::string Datagram;
        for (int I = First; I < First + PerDatagram; ++I)
            Datagram += "#3F" + std::to_string(I) + ";";
        Peer.SendTo(OwnPort, Datagram + "#1F" + std::to_string(First) + ";");
        ASSERT_EQ(Next(), "#2F" + std::to_string(2 * First) + ";") << HowItEnded();
    }
    // The display refresh writes the rows, up to the limit. While rows wait,
    // each refresh writes into the limit and cuts the part of a row back off,
    // and a read that meets the cut sees that part, or zeros where it stood:
    // the file is read until it is seen between two refreshes.
    std::string Rows;
    const bool Settled = WaitFor([&] {
        Rows = ReadFile(Dir / "rec.dat");
        return (Rows.size() + 20 > Limit && Rows.ends_with('\n')) || !Program->Running();
    }, SlowCap(10s));
    EXPECT_TRUE(Settled) << Rows.size() << " bytes recorded";
    Peer.SendTo(OwnPort, "#1F7;");
    EXPECT_EQ(Next(), "#2F14;") << "after the file reached the limit " << HowItEnded();

    EXPECT_LE(Rows.size(), Limit);
    ASSERT_TRUE(Rows.ends_with('\n')) << "the file ends inside a row: \"" << Rows.substr(Rows.size() - 20) << "\"";
    std::istringstream In(Rows);
    std::string Line;
    std::getline(In, Line);
    EXPECT_TRUE(Line.starts_with("--- ")) << Line;
    int Row = 0, Wrong = 0;
    while (std::getline(In, Line)) {
        ++Row;
        Wrong += Line != std::to_string(Row) + " " + std::to_string(Row);
    }
    EXPECT_EQ(Wrong, 0);
    EXPECT_GT(Row, 100);
}

TEST_F(SizeLimitRun, ASavePastTheLimitSaysSoAndKeepsTheProjectFile)
{
    const std::string Before = ReadFile(Dir / "project.pelm");
    StartProgram({"project.pelm"});
    const auto [Shown, Sized] = AwaitWindow("project - Pelmora", StartCap);
    ASSERT_TRUE(Shown.has_value()) << "no window titled \"project - Pelmora\" appeared; " << HowItEnded();
    ASSERT_TRUE(TypeKeys(XDisplay(), *Shown, "ctrl+s"));
    std::vector<TWindow> Boxes;
    const bool Said = WaitFor([&] {
        Boxes = TitledPelmora().Boxes;
        return !Boxes.empty() || !Program->Running();
    }, SlowCap(10s));
    ASSERT_TRUE(Said && !Boxes.empty()) << "no message box over the window; " << HowItEnded();
    EXPECT_EQ(ReadFile(Dir / "project.pelm"), Before);
    for (const auto &Entry : std::filesystem::directory_iterator(Dir))
        EXPECT_TRUE(Entry.path().filename() == "project.pelm" || Entry.path().filename() == "program.log")
            << Entry.path() << " is left";

    ASSERT_TRUE(TypeKeys(XDisplay(), Boxes.front(), "Return"));
    ASSERT_TRUE(RequestClose(XDisplay(), *Shown));
    ASSERT_TRUE(Program->WaitExit(SlowCap(30s))) << "the program did not end when asked";
    EXPECT_EQ(Program->ExitCode(), 0) << HowItEnded();
}

} // namespace
