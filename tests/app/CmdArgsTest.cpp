// The command line as a table of parameters and what they cause, and the
// window modes on a stand-in main window.

#include "uCmdArgs.h"
#include "uGraphicTools.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TRecorder {
    std::vector<std::string> Calls;
    bool Tray = false;

    // Each action appends a line to Calls in the order it is called; TrayMode answers from Tray.
    // CurrentFolder is fixed, so relative names show up joined to it.
    TCmdActions Actions()
    {
        TCmdActions A;
        A.SetLanguage = [this](const std::string &C) { Calls.push_back("lang " + C); };
        A.Maximize = [this] { Calls.push_back("max"); };
        A.Minimize = [this] { Calls.push_back("min"); };
        A.EnterFullScreen = [this] { Calls.push_back("fullscreen"); };
        A.EnterFullWindow = [this] { Calls.push_back("fullwindow"); };
        A.OpenProject = [this](const std::string &Name) { Calls.push_back("open " + Name); };
        A.Report = [this](const QString &Text) { Calls.push_back("report " + Text.toStdString()); };
        A.SelectRunPage = [this] { Calls.push_back("run"); };
        A.Connect = [this] { Calls.push_back("connect"); };
        A.HideToTray = [this] { Calls.push_back("tray"); };
        A.TrayMode = [this] { return Tray; };
        A.CurrentFolder = [] { return QStringLiteral("/work/here"); };
        return A;
    }
};

// Joins the calls with "; ", so an empty list gives "".
std::string Join(const std::vector<std::string> &V)
{
    std::string S;
    for (const auto &X : V)
        S += (S.empty() ? "" : "; ") + X;
    return S;
}

// What the user is told of a parameter that is no project's name.
std::string NoProject(const char *Param)
{
    // The expected text is built from the same resource string and arguments the program uses, so
    // the comparison does not depend on the language.
    return ucmdargs::scmdnoproject.Text().arg(Isolated(QString::fromUtf8(Param))).toStdString();
}

// ... and of a second project's name.
std::string OneProject(const char *Param, const char *Opened)
{
    return ucmdargs::scmdoneproject.Text()
        .arg(Isolated(QString::fromUtf8(Param)), Isolated(QString::fromUtf8(Opened)))
        .toStdString();
}

} // namespace

// The order of the calls is set by Evaluate, not by the order of the parameters. For example,
// -fullwindow -fullscreen yields fullscreen before fullwindow, and the second -lang is applied
// before the first.
TEST(CmdArgs, ParametersAndTheirEffectsInOrder)
{
    const struct {
        QStringList Params;
        std::string Calls;
    } Cases[] = {
        {{}, ""},
        {{"-LANG=EN"}, "lang en"},
        {{"-lang=zh", "-lang=de"}, "lang de; lang zh"},
        {{"-fullwindow", "-fullscreen"}, "fullscreen; fullwindow"},
        {{"-windowMaximized"}, "max"},
        {{"-connectnow"}, "run; connect"},
        // The project is taken wherever it stands, before the run-page options act.
        {{"-runmode", "plant.pelm"}, "open /work/here/plant.pelm; run"},
        {{"-connect", "x.pelm"}, "open /work/here/x.pelm; run; connect"},
        {{"plant.pelm", "-runmode"}, "open /work/here/plant.pelm; run"},
        {{"/p/q/plant.pelm"}, "open /p/q/plant.pelm"},
        {{"plant.PELM"}, "open /work/here/plant.PELM"},
        {{"sub/plant.pelm"}, "open sub/plant.pelm"},
        // What is not taken is said, once, with why.
        {{"notes.txt", "-windowminimized"}, "min; report " + NoProject("notes.txt") + "; run"},
        {{"a.pelm", "notes.txt", "b.pelm"},
         "open /work/here/a.pelm; report " + NoProject("notes.txt") + "\n" + OneProject("b.pelm", "a.pelm")},
        {{"", "-runmode"}, "run"},
    };
    // Each case gets a fresh recorder, and a failure names its parameters.
    for (const auto &C : Cases) {
        TRecorder R;
        TCmdArgs::Evaluate(C.Params, R.Actions());
        EXPECT_EQ(Join(R.Calls), C.Calls) << C.Params.join(' ').toStdString();
    }
}

TEST(CmdArgs, MinimizedWithATrayIconRunsInTheTrayOnly)
{
    TRecorder R;
    R.Tray = true;
    // -windowminimized with a tray icon minimises, selects the run page and then hides to the
    // tray.
    TCmdArgs::Evaluate({"-windowminimized"}, R.Actions());
    EXPECT_EQ(Join(R.Calls), "min; run; tray");
}

namespace {

struct TFakeMain {
    TFakeMain()
    {
        // The form is 974 by 629 with a 120-pixel ribbon Menue over Panel1; the full-mode menus
        // start hidden.
        Form.resize(974, 629);
        auto Make = [this](const char *Name, QRect R) {
            auto *W = new QWidget(&Form);
            W->setObjectName(Name);
            W->setGeometry(R);
            return W;
        };
        Menue = Make("Menue", {0, 0, 974, 120});
        Panel1 = Make("Panel1", {0, 120, 974, 509});
        FullWindow = Make("FullWindowMenu", {400, 50, 100, 20});
        FullScreen = Make("FullScreenMenu", {400, 50, 100, 20});
        Alive = new QWidget(Menue);
        Alive->setObjectName("Alive");
        FullWindow->hide();
        FullScreen->hide();
        Form.show();
        // Init is called only once the form and its children exist and the form is shown.
        Mode.Init(&Form);
    }
    QWidget Form;
    QWidget *Menue, *Panel1, *FullWindow, *FullScreen, *Alive;
    TWindowMode Mode;
};

} // namespace

TEST(WindowMode, FullWindowHidesTheRibbonAndMovesTheLamp)
{
    TFakeMain M;
    M.Mode.EnterFullWindow();
    EXPECT_EQ(M.Mode.Mode, 1);
    EXPECT_FALSE(M.Menue->isVisible());
    EXPECT_EQ(M.Panel1->geometry().top(), 0);
    EXPECT_TRUE(M.FullWindow->isVisible());
    // In full-window mode the Alive lamp moves into the visible full-window menu.
    EXPECT_EQ(M.Alive->parentWidget(), M.FullWindow);
    M.Mode.EnterFullScreen();
    EXPECT_EQ(M.Mode.Mode, 1) << "no change between the two full modes";
    M.Mode.LeaveFullWindow();
    EXPECT_EQ(M.Mode.Mode, 0);
    EXPECT_TRUE(M.Menue->isVisible());
    EXPECT_EQ(M.Panel1->y(), 120);
    EXPECT_EQ(M.Alive->parentWidget(), M.Menue);
    // Back in the ribbon, the lamp sits 36 pixels from the form's right edge: x = 974 - 36 = 938.
    EXPECT_EQ(M.Alive->pos(), QPoint(974 - 36, 6));
}

TEST(WindowMode, FullScreenReturnsToTheExactBoundsAndIsRefusedInTrayMode)
{
    TFakeMain M;
    M.Form.setGeometry(50, 60, 700, 500);
    const QRect Before = M.Form.geometry();
    M.Mode.EnterFullScreen();
    EXPECT_EQ(M.Mode.Mode, 2);
    // Full screen drops the frame; leaving restores the flags and the geometry saved at entry.
    EXPECT_TRUE(M.Form.windowFlags() & Qt::FramelessWindowHint);
    M.Mode.LeaveFullScreen();
    EXPECT_FALSE(M.Form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(M.Form.geometry(), Before);

    M.Mode.TrayModeOn();
    M.Mode.EnterFullScreen();
    // With tray mode on, EnterFullScreen leaves the mode at 0.
    EXPECT_EQ(M.Mode.Mode, 0);
    M.Mode.TrayModeOff();
}

TEST(WindowMode, MinimisingInTrayModeHidesTheWindowUntilTheTrayBringsItBack)
{
    TFakeMain M;
    M.Mode.TrayAvailable = [] { return true; };
    M.Form.showMinimized();
    // processEvents lets the change of window state arrive before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(M.Form.isVisible()) << "without tray mode a minimised window stays";

    M.Form.showNormal();
    M.Mode.TrayModeOn();
    M.Form.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(M.Form.isVisible());
    // A hidden window in tray mode is turned into a tool window; TrayModeOff makes it a normal
    // window again.
    EXPECT_EQ(M.Form.windowType(), Qt::Tool) << "out of the task bar";
    M.Mode.RestoreFromTray();
    EXPECT_TRUE(M.Form.isVisible());
    EXPECT_FALSE(M.Form.isMinimized());
    M.Mode.TrayModeOff();
    EXPECT_EQ(M.Form.windowType(), Qt::Window);
    EXPECT_TRUE(M.Form.testAttribute(Qt::WA_QuitOnClose)) << "closing the window still ends the program";
}

// The tray brings a window back as it was before it was minimised: a
// maximised window stays maximised, also when the window manager forgot it,
// and so does a maximised one in sight.
TEST(WindowMode, TheTrayBringsAMaximisedWindowBackMaximised)
{
    TFakeMain M;
    M.Mode.TrayAvailable = [] { return true; };
    M.Mode.TrayModeOn();
    M.Form.showMaximized();
    QCoreApplication::processEvents();
    M.Mode.RestoreFromTray();
    EXPECT_TRUE(M.Form.isMaximized()) << "a click on the icon of a window in sight";
    M.Form.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_FALSE(M.Form.isVisible());
    M.Mode.RestoreFromTray();
    EXPECT_TRUE(M.Form.isVisible());
    EXPECT_FALSE(M.Form.isMinimized());
    EXPECT_TRUE(M.Form.isMaximized());

    // A window manager forgets the state of a window that hides.
    M.Form.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_FALSE(M.Form.isVisible());
    // The state the window manager reports is cleared here; RestoreFromTray still brings back the
    // maximised state recorded before hiding.
    M.Form.setWindowState(Qt::WindowNoState);
    M.Mode.RestoreFromTray();
    EXPECT_TRUE(M.Form.isMaximized()) << "the state from before hiding";

    M.Form.showNormal();
    M.Form.showMinimized();
    QCoreApplication::processEvents();
    M.Mode.RestoreFromTray();
    EXPECT_TRUE(M.Form.isVisible());
    EXPECT_FALSE(M.Form.isMinimized());
    EXPECT_FALSE(M.Form.isMaximized());
    M.Mode.TrayModeOff();
}

// Without a notification area nothing could bring a hidden window back: it
// keeps its task-bar entry, and minimising stays a plain minimise.
TEST(WindowMode, WithoutANotificationAreaTrayModeNeverHidesTheWindow)
{
    TFakeMain M;
    bool Tray = false;
    // Tray is captured by reference, so the answer can change halfway through the test.
    M.Mode.TrayAvailable = [&] { return Tray; };
    M.Mode.TrayModeOn();
    EXPECT_TRUE(M.Mode.TrayMode);
    EXPECT_EQ(M.Form.windowType(), Qt::Window);
    M.Form.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(M.Form.isVisible());
    EXPECT_TRUE(M.Form.isMinimized());
    // Without a notification area, HideToTray leaves the window visible.
    M.Mode.HideToTray(); // as "-windowminimized" asks
    EXPECT_TRUE(M.Form.isVisible());

    Tray = true;
    M.Mode.HideToTray();
    EXPECT_FALSE(M.Form.isVisible());
    EXPECT_EQ(M.Form.windowType(), Qt::Tool);
    EXPECT_TRUE(M.Form.testAttribute(Qt::WA_QuitOnClose));
}

namespace {

class TClosingForm : public QWidget {
public:
    int Closes = 0;

protected:
    // Closes counts each close event that reaches the form.
    void closeEvent(QCloseEvent *E) override
    {
        ++Closes;
        QWidget::closeEvent(E);
    }
};

} // namespace

// The tray menu closes the window also while it is hidden in the tray.
TEST(WindowMode, CloseWindowReachesAHiddenWindow)
{
    TClosingForm Form;
    TWindowMode Mode;
    Mode.Init(&Form);
    Mode.TrayAvailable = [] { return true; };
    Form.show();
    Mode.TrayModeOn();
    Mode.HideToTray();
    ASSERT_FALSE(Form.isVisible());
    // CloseWindow must deliver exactly one close event even though the form is hidden.
    Mode.CloseWindow();
    EXPECT_EQ(Form.Closes, 1);
}
