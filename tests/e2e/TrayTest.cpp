// The tray icon of the real program in a notification area of the test's
// own: a click on the docked icon sends its frame to a UDP peer; in tray mode
// the program started minimised runs in the tray only, the icon brings its
// window back and the icon's menu ends it; without a notification area the
// window stays.

#include "RealWindow.h"
#include "TrayHost.h"
#include "UdpPeer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// A forwarder (#1 * 2 to #2) that answers the probe, and a tray icon whose
// clicks go to #9.
std::string TrayProjectText(int OwnPort, int PeerPort, bool TrayMode)
{
    std::ostringstream S;
    S << "PMGENERAL\n"
         "version \"V1.1\"\n"
         "PMUDPPORT\n"
         "disabled false\n"
         "ip \"127.0.0.1\"\n"
      << "port \"" << OwnPort << "\"\n"
      << "clientIp \"127.0.0.1\"\n"
      << "clientPort \"" << PeerPort << "\"\n"
      << "PMSHEET\n"
         "name \"Anlage\"\n"
         "PMINOUT\n"
         "inSource \"#1*2\"\n"
         "outSource \"#2\"\n"
         "position x=10 y=10\n"
         "PMTrayIcon\n"
         "source \"#3\"\n"
         "outSource \"#9\"\n"
      << "trayMode " << (TrayMode ? "true" : "false") << "\n"
      << "position x=10 y=90\n";
    return S.str();
}

class TrayRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnPath({"Xvfb", "xwininfo", "xdotool"}))
            GTEST_SKIP() << "Xvfb, xwininfo or xdotool is not installed (packages xvfb, x11-utils, xdotool)";
        ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
        // Qt would take a notification area on the session bus before the X one.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        Dir = FreshFolder("pelmora-e2e-tray");
        ASSERT_NE(Peer.Port, 0) << "the peer's socket did not open";
        OwnPort = TUdpPeer::FreePort();
    }
    void TearDown() override
    {
        Program.reset();
        if (!Dir.empty() && !HasFailure())
            std::filesystem::remove_all(Dir);
    }

    // Starts the program on the project with Options and waits until its run
    // answers the peer: the command line has then been carried out.
    void Start(bool TrayMode, const std::vector<std::string> &Options)
    {
        std::ofstream(Dir / "project.pelm") << TrayProjectText(OwnPort, Peer.Port, TrayMode);
        std::vector<std::string> Argv{PELMORA_BIN, "project.pelm"};
        Argv.insert(Argv.end(), Options.begin(), Options.end());
        Program.emplace(Argv, Dir.string(), (Dir / "program.log").string());
        bool Answered = false;
        WaitFor([&] {
            Peer.SendTo(OwnPort, "#1F0;");
            Answered = Peer.Receive(200ms) == ProbeAnswer;
            return Answered;
        }, 30s);
        ASSERT_TRUE(Answered) << "the program does not answer on 127.0.0.1:" << OwnPort << "; it "
                              << (Program->Running() ? "runs" : "ended") << ", its output is in "
                              << Dir / "program.log";
    }
    // Starts the program minimised in tray mode: it runs in the tray only.
    void StartHidden(const TTrayHost &Tray)
    {
        ASSERT_NO_FATAL_FAILURE(Start(true, {"-windowminimized", "-connect"}));
        ASSERT_TRUE(WaitFor([&] { return Tray.Docked() == 1; }, 10s)) << "the icon did not dock";
        const auto Shown = MainWindow();
        ASSERT_TRUE(Shown.has_value());
        ASSERT_FALSE(Shown->Viewable) << "the window should be hidden in the tray";
    }
    std::optional<TWindow> MainWindow() const { return WindowNamed(XDisplay(), "project - Pelmora"); }
    // The next datagram from the program that is no late answer to the probe.
    std::optional<std::string> Next(std::chrono::milliseconds Bound = 5s)
    {
        std::optional<std::string> D;
        do
            D = Peer.Receive(Bound);
        while (D == ProbeAnswer);
        return D;
    }

    const std::string ProbeAnswer = "#2F0;";
    std::filesystem::path Dir;
    TUdpPeer Peer;
    int OwnPort = 0;
    std::optional<TChild> Program;
};

TEST_F(TrayRun, AClickOnTheDockedIconSendsItsFrame)
{
    TTrayHost Tray(XDisplay());
    ASSERT_TRUE(Tray.Running()) << "another program owns the notification area";
    ASSERT_NO_FATAL_FAILURE(Start(false, {"-connect"}));
    ASSERT_TRUE(WaitFor([&] { return Tray.Docked() == 1; }, 10s)) << "the icon did not dock";
    // The icon may take a moment to take clicks after it docked.
    std::optional<std::string> Sent;
    WaitFor([&] {
        ClickAt(XDisplay(), Tray.Icon(0).center());
        Sent = Next(300ms);
        return Sent.has_value();
    }, 10s);
    EXPECT_EQ(Sent, "#9F1;");
    ASSERT_TRUE(ClickAt(XDisplay(), Tray.Icon(0).center()));
    EXPECT_EQ(Next(), "#9F1;");
    EXPECT_EQ(Next(300ms), std::nullopt) << "a frame too many";
    const auto Shown = MainWindow();
    ASSERT_TRUE(Shown.has_value());
    EXPECT_TRUE(Shown->Viewable) << "outside tray mode the window stays";
}

TEST_F(TrayRun, InTrayModeTheMinimisedProgramRunsInTheTrayUntilTheIconBringsItBack)
{
    TTrayHost Tray(XDisplay());
    ASSERT_TRUE(Tray.Running()) << "another program owns the notification area";
    ASSERT_NO_FATAL_FAILURE(StartHidden(Tray));

    std::optional<TWindow> Shown;
    const bool Back = WaitFor([&] {
        ClickAt(XDisplay(), Tray.Icon(0).center());
        Shown = MainWindow();
        return Shown && Shown->Viewable;
    }, 10s);
    ASSERT_TRUE(Back) << "a click on the icon did not bring the window back";
    EXPECT_EQ(Next(300ms), std::nullopt) << "in tray mode a click sends nothing";
    // Out of the task bar, closing the window still ends the program.
    ASSERT_TRUE(RequestClose(XDisplay(), *Shown));
    ASSERT_TRUE(Program->WaitExit(10s)) << "the program did not end after its window was closed";
    EXPECT_EQ(Program->ExitCode(), 0);
}

TEST_F(TrayRun, InTrayModeTheIconsMenuEndsTheHiddenProgram)
{
    TTrayHost Tray(XDisplay());
    ASSERT_TRUE(Tray.Running()) << "another program owns the notification area";
    ASSERT_NO_FATAL_FAILURE(StartHidden(Tray));
    // The menu opens with the right button; its one item closes the program.
    ASSERT_TRUE(ClickAt(XDisplay(), Tray.Icon(0).center(), 3));
    const bool Ended = WaitFor([&] {
        PressKeys(XDisplay(), "Down Return");
        return Program->WaitExit(500ms);
    }, 10s);
    ASSERT_TRUE(Ended) << "choosing the menu's close item did not end the program";
    EXPECT_EQ(Program->ExitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(Dir / "pelmora.settings")) << "the program did not end as closing does";
}

// A window hidden with no notification area to show it again would be lost.
TEST_F(TrayRun, WithoutANotificationAreaTheMinimisedWindowStays)
{
    ASSERT_NO_FATAL_FAILURE(Start(true, {"-windowminimized", "-connect"}));
    const auto Shown = MainWindow();
    ASSERT_TRUE(Shown.has_value());
    EXPECT_TRUE(Shown->Viewable);
}

} // namespace
