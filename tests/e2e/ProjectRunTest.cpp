// The real program with a project of displays, forwarders, buttons and a
// bitmap switch: frames from the peer reach the instruments and their
// displays, the forwarders', buttons' and switch's frames reach the peer byte
// for byte, and closing the window writes the settings file.

#include "ProgramRun.h"

namespace {

using namespace std::chrono_literals;

// Pure colours that nothing else on the run page shows mark where each
// instrument lies on the screen ($00BBGGRR in the file).
const QColor Red(255, 0, 0), Blue(0, 0, 255), Magenta(255, 0, 255), Cyan(0, 255, 255), Orange(255, 128, 0);

// Two numeric displays alike but for their channel and frame colour, two
// forwarders (a number formula to #2, a bare channel passing texts to #4) and
// two buttons (press and release on #5, a click on #6) and a bitmap switch
// on #8 with its built-in faces.
class ProjectRun : public ProgramRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        return UdpProjectHead(OwnPort, PeerPort) +
               "PMSHEET\n"
               "name \"Anlage\"\n"
               "PMNUMERICDISP\n"
               "source \"#1\"\n"
               "position x=10 y=10\n"
               "size x=200 y=40\n"
               "frameColor $000000FF\n"
               "PMNUMERICDISP\n"
               "source \"#7\"\n"
               "position x=10 y=60\n"
               "size x=200 y=40\n"
               "frameColor $00FF0000\n" +
               ProbeForwarder(250, 10) +
               "PMINOUT\n"
               "inSource \"#3\"\n"
               "outSource \"#4\"\n"
               "position x=250 y=90\n"
               "PMBUTTON\n"
               "denom \"Pumpe\"\n"
               "source \"#5\"\n"
               "position x=450 y=10\n"
               "size x=120 y=50\n"
               "mode doubleNotify\n"
               "frameColor $00FF00FF\n"
               "PMBUTTON\n"
               "source \"#6\"\n"
               "position x=450 y=90\n"
               "size x=120 y=50\n"
               "mode standard\n"
               "frameColor $00FFFF00\n"
               "PMBmpSwitch\n"
               "source \"#8\"\n"
               "position x=620 y=10\n"
               "frameColor $000080FF\n";
    }
};

TEST_F(ProjectRun, ForwardersAnswerThePeerByteForByte)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    const struct {
        const char *Sent;
        std::vector<std::string> Answers;
    } Cases[] = {
        {"#1F10;", {"#2F20;"}},
        {"#1F1,25;", {"#2F2.5;"}},                 // a comma arrives, the run time's point leaves
        {"#1F-0.5;", {"#2F-1;"}},
        {"#3SHallo Welt;", {"#4SHallo Welt;"}},     // a text passes a bare channel unchanged
        {"#1F3;#3Sx;", {"#2F6;", "#4Sx;"}},        // two frames in one datagram, in order
        {"#3F4;", {"#4F4;"}},
        {"/#1F9;#1F8;", {"#2F16;"}},               // a silent frame is stored, not forwarded
    };
    for (const auto &C : Cases) {
        Peer.SendTo(OwnPort, C.Sent);
        for (const std::string &Expected : C.Answers)
            EXPECT_EQ(Next(), Expected) << "after " << C.Sent;
    }
    EXPECT_EQ(Next(300ms), std::nullopt) << "an answer too many";
}

// The display fed on #1 and its twin fed on #7 look alike while they show the
// same number and differ while they do not.
TEST_F(ProjectRun, DisplaysShowTheNumbersThatArrive)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    QImage Shot = GrabScreen();
    const auto First = Place(Shot, Red), Twin = Place(Shot, Blue);
    ASSERT_TRUE(First && Twin) << "the displays' frames are not on the screen";
    ASSERT_EQ(First->size(), Twin->size());
    const QPoint Inside(8, 8);
    auto Same = [&] {
        Shot = GrabScreen();
        const QRect A = First->adjusted(Inside.x(), Inside.y(), -Inside.x(), -Inside.y());
        return Shot.copy(A) == Shot.copy(A.translated(Twin->topLeft() - First->topLeft()));
    };
    EXPECT_TRUE(WaitFor(Same, SlowCap(5s))) << "both displays should show 0";

    Peer.SendTo(OwnPort, "#1F10;");
    ASSERT_EQ(Next(), "#2F20;");
    EXPECT_TRUE(WaitFor([&] { return !Same(); }, SlowCap(5s))) << "the display on #1 still shows 0";
    Peer.SendTo(OwnPort, "#7F10;");
    EXPECT_TRUE(WaitFor(Same, SlowCap(5s))) << "the display on #7 does not show what the one on #1 shows";
    if (HasFailure())
        Shot.save(QString::fromStdString((Dir / "screenshot.png").string()));
}

TEST_F(ProjectRun, ButtonsSendTheirFramesWhenClicked)
{
    if (!OnPath({"xdotool"}))
        GTEST_SKIP() << "xdotool is not installed; the click test needs it";
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    const QImage Shot = GrabScreen();
    const auto PressRelease = Place(Shot, Magenta), Standard = Place(Shot, Cyan);
    ASSERT_TRUE(PressRelease && Standard) << "the buttons' frames are not on the screen";

    ASSERT_TRUE(ClickAt(XDisplay(), PressRelease->center()));
    EXPECT_EQ(Next(), "#5F1;");
    EXPECT_EQ(Next(), "#5F0;");
    ASSERT_TRUE(ClickAt(XDisplay(), Standard->center()));
    EXPECT_EQ(Next(), "#6F1;");
    EXPECT_EQ(Next(300ms), std::nullopt) << "a frame too many";
}

TEST_F(ProjectRun, BitmapSwitchSendsItsNewPositionWhenClicked)
{
    if (!OnPath({"xdotool"}))
        GTEST_SKIP() << "xdotool is not installed; the click test needs it";
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    const auto Switch = Place(GrabScreen(), Orange);
    ASSERT_TRUE(Switch) << "the switch's frame is not on the screen";
    EXPECT_EQ(Switch->size(), QSize(55, 88)) << "the size of its built-in faces within the frame";
    ASSERT_TRUE(ClickAt(XDisplay(), Switch->center()));
    EXPECT_EQ(Next(), "#8F1;");
    ASSERT_TRUE(ClickAt(XDisplay(), Switch->center()));
    EXPECT_EQ(Next(), "#8F0;");
    EXPECT_EQ(Next(300ms), std::nullopt) << "a frame too many";
}

// The settings file read at start chooses the decimal comma for what is
// sent; closing the window writes the file anew with the project just opened.
TEST_F(ProjectRun, ClosingTheWindowWritesTheSettingsFile)
{
    WriteFile(Dir / "pelmora.settings", "PMGLOBALGENERAL\ndecimalSeparator komma\n");
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    Peer.SendTo(OwnPort, "#1F1.25;");
    EXPECT_EQ(Next(), "#2F2,5;");

    ASSERT_TRUE(RequestClose(XDisplay(), Window));
    ASSERT_TRUE(Program->WaitExit(SlowCap(10s))) << "the program did not end after its window was closed";
    EXPECT_EQ(Program->ExitCode(), 0);
    EXPECT_EQ(ReadFile(Dir / "pelmora.settings"), "PMGLOBALGENERAL\n"
                                                   "pmVersion \"V1.1\"\n"
                                                   "language \"nn\"\n"
                                                   "projectPath \"" + Dir.string() + "/\"\n"
                                                   "lastProjectFile \"project.pelm\"\n"
                                                   "decimalSeparator komma\n"
                                                   "autoLoadProject false\n"
                                                   "startInRunMode false\n");
}

} // namespace
