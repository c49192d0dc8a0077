// The tray icon of the real program in a notification area of the test's
// own: a click on the docked icon sends its frame to a UDP peer; in tray mode
// the program started minimised runs in the tray only, the icon brings its
// window back and the icon's menu ends it; without a notification area the
// window stays. On a desktop with a real window manager and notification
// area, a maximised window comes back from the tray maximised.

#include "Desktop.h"
#include "ProgramRun.h"
#include "TrayHost.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// A forwarder that answers the probe, and a tray icon whose clicks go to #9.
std::string TrayProjectText(int OwnPort, int PeerPort, bool TrayMode)
{
    return UdpProjectHead(OwnPort, PeerPort) +
           "PMSHEET\n"
           "name \"Anlage\"\n" +
           ProbeForwarder(10, 10) +
           "PMTrayIcon\n"
           "source \"#3\"\n"
           "outSource \"#9\"\n"
           "trayMode " +
           (TrayMode ? "true" : "false") +
           "\n"
           "position x=10 y=90\n";
}

class TrayRun : public ProgramRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override { return TrayProjectText(OwnPort, PeerPort, false); }

    void SetUp() override
    {
        ProgramRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!OnPath({"xdotool"}))
            GTEST_SKIP() << "xdotool is not installed; the tray tests click with it";
        // Qt would take a notification area on the session bus before the X one.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Starts the program on the project with Parameters and waits until its
    // run answers the peer: the command line has then been carried out.
    void Start(bool TrayMode, const std::vector<std::string> &Parameters)
    {
        WriteFile(Dir / "project.pelm", TrayProjectText(OwnPort, Peer.Port, TrayMode));
        std::vector<std::string> All{"project.pelm"};
        All.insert(All.end(), Parameters.begin(), Parameters.end());
        StartProgram(All);
        AwaitAnswer(StartCap);
    }
    // Starts the program minimised in tray mode: it runs in the tray only.
    void StartHidden(const TTrayHost &Tray)
    {
        ASSERT_NO_FATAL_FAILURE(Start(true, {"-windowminimized", "-connect"}));
        ASSERT_TRUE(WaitFor([&] { return Tray.Docked() == 1; }, SlowCap(10s))) << "the icon did not dock";
        const auto Shown = MainWindow();
        ASSERT_TRUE(Shown.has_value());
        ASSERT_FALSE(Shown->Viewable) << "the window should be hidden in the tray";
    }
    std::optional<TWindow> MainWindow() const { return WindowNamed(XDisplay(), "project - Pelmora"); }
};

TEST_F(TrayRun, AClickOnTheDockedIconSendsItsFrame)
{
    TTrayHost Tray(XDisplay());
    ASSERT_TRUE(Tray.Running()) << "another program owns the notification area";
    ASSERT_NO_FATAL_FAILURE(Start(false, {"-connect"}));
    ASSERT_TRUE(WaitFor([&] { return Tray.Docked() == 1; }, SlowCap(10s))) << "the icon did not dock";
    // The icon may take a moment to take clicks after it docked.
    std::optional<std::string> Sent;
    WaitFor([&] {
        ClickAt(XDisplay(), Tray.Icon(0).center());
        Sent = Next(300ms);
        return Sent.has_value();
    }, SlowCap(10s));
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
    }, SlowCap(10s));
    ASSERT_TRUE(Back) << "a click on the icon did not bring the window back";
    EXPECT_EQ(Next(300ms), std::nullopt) << "in tray mode a click sends nothing";
    // Out of the task bar, closing the window still ends the program.
    ASSERT_TRUE(RequestClose(XDisplay(), *Shown));
    ASSERT_TRUE(Program->WaitExit(SlowCap(10s))) << "the program did not end after its window was closed";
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
    }, SlowCap(10s));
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

// A window manager forgets the state of a window that hides; the window must
// come back from the tray as it went, again and again.
TEST_F(TrayRun, UnderAWindowManagerAMaximisedWindowComesBackFromTheTrayMaximised)
{
    if (!TDesktop::Installed())
        GTEST_SKIP() << "the desktop's programs are not installed (packages " << TDesktop::Packages << ")";
    TDesktop Desktop(XDisplay(), Dir);
    ASSERT_TRUE(Desktop.Running()) << "the window manager or the notification area did not start";
    ASSERT_NO_FATAL_FAILURE(Start(true, {"-connect"}));
    std::optional<QRect> Icon;
    ASSERT_TRUE(WaitFor([&] { return (Icon = Desktop.DockedIcon("Pelmora")).has_value(); }, SlowCap(10s)))
        << "the icon did not dock";
    const auto Opened = AwaitWindow("project - Pelmora", SlowCap(10s));
    ASSERT_TRUE(Opened.Window && Opened.Sized) << "the window did not open at its start size";
    std::optional<TWindow> Shown = Opened.Window;
    auto Size = [&] {
        return Shown ? std::to_string(Shown->Frame.width()) + " x " + std::to_string(Shown->Frame.height())
                     : std::string("gone");
    };
    // The frame's title bar is there once the window manager took the window.
    ASSERT_TRUE(WaitFor([&] { return Desktop.Maximise(*Shown); }, SlowCap(10s))) << "the window has no title bar";
    const int ScreenWidth = GrabScreen().width();
    ASSERT_TRUE(WaitFor([&] { return (Shown = MainWindow()) && Shown->Frame.width() == ScreenWidth; }, SlowCap(10s)))
        << "a double click on the title bar did not maximise the window: " << Size();
    const QRect Full = Shown->Frame;

    for (int Round = 1; Round <= 3; ++Round) {
        ASSERT_TRUE(Minimise(XDisplay(), *Shown));
        ASSERT_TRUE(WaitFor([&] { return (Shown = MainWindow()) && !Shown->Viewable; }, SlowCap(10s)))
            << "round " << Round << ": the minimised window did not go to the tray";
        ASSERT_TRUE(WaitFor([&] {
            ClickAt(XDisplay(), Icon->center());
            return WaitFor([&] { return (Shown = MainWindow()) && Shown->Viewable; }, 1s);
        }, SlowCap(10s))) << "round " << Round << ": a click on the icon did not bring the window back";
        EXPECT_TRUE(WaitFor([&] { return (Shown = MainWindow()) && Shown->Frame == Full; }, SlowCap(5s)))
            << "round " << Round << ": the window came back at " << Size() << ", maximised it was "
            << Full.width() << " x " << Full.height();
    }
}
