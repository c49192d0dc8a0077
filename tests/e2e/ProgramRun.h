#pragma once
// The real program started as a user starts it, "pelmora project.pelm
// -connect", in a fresh working folder, with a UDP peer on 127.0.0.1. A test
// gives the project; its port must answer the peer's "#1F0;" with "#2F0;",
// which tells that the run is up.

#include "RealWindow.h"
#include "UdpPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadFile(const std::filesystem::path &Name)
{
    std::ifstream In(Name, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

inline void WriteFile(const std::filesystem::path &Name, const std::string &Text)
{
    std::ofstream(Name, std::ios::binary) << Text;
}

// The mapped top-level windows titled "Pelmora": the main window, at its
// start size, and the message boxes the program shows over it.
struct TTitled {
    std::optional<TWindow> Main;
    std::vector<TWindow> Boxes;
};

inline TTitled TitledPelmora()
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

// The general set and the UDP port of a project that talks to the peer.
inline std::string UdpProjectHead(int OwnPort, int PeerPort)
{
    std::ostringstream S;
    S << "PMGENERAL\n"
         "version \"V1.1\"\n"
         "showCompileState true\n"
         "PMUDPPORT\n"
         "disabled false\n"
         "ip \"127.0.0.1\"\n"
      << "port \"" << OwnPort << "\"\n"
      << "clientIp \"127.0.0.1\"\n"
      << "clientPort \"" << PeerPort << "\"\n"
      << "filterActive false\n"
         "filterBounds x=50 y=999\n";
    return S.str();
}

// The forwarder at X, Y that answers the peer's probe: #1 * 2 to #2.
inline std::string ProbeForwarder(int X, int Y)
{
    std::ostringstream S;
    S << "PMINOUT\n"
         "inSource \"#1*2\"\n"
         "outSource \"#2\"\n"
      << "position x=" << X << " y=" << Y << "\n";
    return S.str();
}

class ProgramRun : public ::testing::Test
{
protected:
    // The project file's text.
    virtual std::string ProjectText(int OwnPort, int PeerPort) = 0;

    void SetUp() override
    {
        using namespace std::chrono_literals;
        if (!OnPath({"Xvfb", "xwininfo"}))
            GTEST_SKIP() << "Xvfb or xwininfo is not installed (packages xvfb, x11-utils); "
                            "the real-window tests need them";
        ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
        Dir = FreshFolder("pelmora-e2e-project");
        ASSERT_NE(Peer.Port, 0) << "the peer's socket did not open";
        OwnPort = TUdpPeer::FreePort();
        WriteFile(Dir / "project.pelm", ProjectText(OwnPort, Peer.Port));
    }
    void TearDown() override
    {
        Program.reset();
        if (!Dir.empty() && !HasFailure()) // a failure leaves the folder for a look
            std::filesystem::remove_all(Dir);
    }

    // Starts the program, waits for its window named after the project and
    // for the run to answer the peer.
    void StartAndConnect()
    {
        using namespace std::chrono_literals;
        StartProgram({"project.pelm", "-connect"});
        const auto [Shown, Sized] = AwaitWindow("project - Pelmora", StartCap);
        ASSERT_TRUE(Shown.has_value()) << "no window titled \"project - Pelmora\" appeared; the program "
                                       << (Program->Running() ? "runs" : "ended") << ", its output is in "
                                       << Dir / "program.log";
        ASSERT_TRUE(Sized) << "the window is " << Shown->Frame.width() << " x " << Shown->Frame.height();
        Window = *Shown;
        AwaitAnswer(SlowCap(20s));
    }

    // The program with these parameters, in the test's folder.
    void StartProgram(const std::vector<std::string> &Parameters)
    {
        std::vector<std::string> Argv{PELMORA_BIN};
        Argv.insert(Argv.end(), Parameters.begin(), Parameters.end());
        Program.emplace(Argv, Dir.string(), (Dir / "program.log").string(), InChild);
    }

    // The port may bind a while after the program starts: the peer repeats a
    // frame whose answer it then ignores until the answer comes.
    void AwaitAnswer(std::chrono::milliseconds Bound)
    {
        using namespace std::chrono_literals;
        bool Answered = false;
        WaitFor([&] {
            Peer.SendTo(OwnPort, "#1F0;");
            Answered = Peer.Receive(200ms) == ProbeAnswer;
            return Answered;
        }, Bound);
        ASSERT_TRUE(Answered) << "the program does not answer on 127.0.0.1:" << OwnPort << "; it "
                              << (Program->Running() ? "runs" : "ended") << ", its output is in "
                              << Dir / "program.log";
    }

    // The next datagram from the program that is no late answer to the probe.
    std::optional<std::string> Next(std::chrono::milliseconds Bound = SlowCap(std::chrono::seconds(5)))
    {
        std::optional<std::string> D;
        do
            D = Peer.Receive(Bound);
        while (D == ProbeAnswer);
        return D;
    }

    // Where an instrument framed in Colour lies, on the run page of a screenshot.
    std::optional<QRect> Place(const QImage &Shot, QColor Colour) const
    {
        return ColourBox(Shot, Colour, Window.Frame.adjusted(0, 120, 0, 0));
    }

    // Whether the program runs, or how it ended.
    std::string HowItEnded()
    {
        if (Program->Running())
            return "it runs";
        return Program->EndSignal() ? "it was ended by signal " + std::to_string(Program->EndSignal())
                                    : "it ended with " + std::to_string(Program->ExitCode());
    }

    const std::string ProbeAnswer = "#2F0;";
    // Runs in the program's process before it starts (TChild).
    std::function<void()> InChild;
    std::filesystem::path Dir;
    TUdpPeer Peer;
    int OwnPort = 0;
    std::optional<TChild> Program;
    TWindow Window{};
};
