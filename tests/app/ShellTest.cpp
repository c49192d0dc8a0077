// The whole shell as the program starts it: start-up order, page transitions, the run
// page's simulations and value reset, warning labels, dialogs and closing.

#include "EmbeddedModalForm.h"
#include "FileSizeLimit.h"
#include "QtPrint.h"
#include "ShellFixture.h"
#include "ThreadSupply.h"
#include "uAbout.h"
#include "uCmdArgs.h"
#include "uComPort.h"
#include "uConsoleSheet.h"
#include "uEditMode.h"
#include "uFileHandling.h"
#include "uHooks.h"
#include "uPMPorts.h"
#include "uGlobalSettingsForm.h"
#include "uInit.h"
#include "uMain.h"
#include "uPMBeep.h"
#include "uPMControls.h"
#include "uPMFileRec.h"
#include "uPMTrayIcon.h"
#include "uRibbonButton.h"
#include "uRunSheet.h"
#include "uSendAnim.h"
#include "uSettings.h"
#include "uSheet.h"
#include "uShellHooks.h"
#include "uTabBar.h"
#include "uTerminal.h"
#include "uUDPPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <thread>

struct ShellTest : ::testing::Test
{
    void SetUp() override
    {
        Hooks() = TShellHooks{};
        CreateMainForm();
        TPMPort::FreeAllPorts(); // runs here start without the default serial port
        MainForm->show();
        ASSERT_TRUE(WaitFor([] { return FormAbout && !FormAbout->MemoVersion->toPlainText().isEmpty(); }));
    }
    void TearDown() override
    {
        HubDisconnectForTest();
        DeInit();
        InitTrace = nullptr;
        Hooks() = TShellHooks{};
    }
    static void HubDisconnectForTest()
    {
        if (Terminal)
            Terminal->Disconnect();
    }
    // Runs Action once the dialog's wait is under way.
    TWorkFolder folder;

    static void WhileDialogWaits(std::function<void()> action)
    {
        QTimer::singleShot(0, MainForm, [action] {
            ASSERT_TRUE(EmbeddedFormManager->Waiting());
            action();
        });
    }
};

namespace {

// An instrument that notes where and how its deferred action ran.
class TProbeElement : public TPMElement
{
public:
    using TPMElement::TPMElement;
    void DoAction(int param) override
    {
        actions.push_back(param);
        onGuiThread = QThread::currentThread() == qApp->thread();
    }
    std::vector<int> actions;
    bool onGuiThread = false;
};

} // namespace

TEST(StartUp, RunsItsStepsInTheFixedOrderAndEndsOnTheEditPage)
{
    TWorkFolder folder;
    std::vector<std::string> steps;
    InitTrace = [&](const char *s) { steps.emplace_back(s); };
    Hooks() = TShellHooks{};
    CreateMainForm();
    const std::vector<std::string> first = {
        "MainFont", "Caption", "TickCounter", "RunSheet", "EditMode", "FirstSheet", "SheetTabs",
        "MeasureBitmap", "CopyPaste", "SheetSelect", "TabBar", "PropertyEditor",
        "SheetBckgndListing", "ChannelTable", "InterfaceSheet", "TerminalSheet", "ConsoleSheet",
        "EmbeddedFormManager", "FormAbout", "FormGlobalSettings", "FormLoadSave", "FileLoad",
        "SheetLoadSet", "ProjectGeneralSettings", "PortLoaders", "DefaultComPort", "RefreshList",
        "GlobalSettings", "FormulaTables", "ListingsAndLoadSets", "WindowMode", "Terminal",
        "FileHandling", "CompileState", "Language", "DefaultFormats", "FillPortCombo",
        "SelectEditPage", "UpdateEditComps", "InstallSecondInit"};
    EXPECT_EQ(steps, first);
    EXPECT_TRUE(TEditPanel::EditMode);
    EXPECT_EQ(PortList.size(), 1u); // the default serial port
    EXPECT_EQ(TabBar->TabIndex(), 1);
    EXPECT_EQ(MainForm->MenueBar->currentIndex(), 1);
    EXPECT_TRUE(RunSheet->isVisibleTo(MainForm));
    for (QWidget *w : {InterfaceSheet, TerminalSheet, ConsoleSheet})
        EXPECT_FALSE(w->isVisibleTo(MainForm));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_EQ(MainForm->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(MainForm->font().pointSize(), 10);
    EXPECT_EQ(Lang, QStringLiteral("nn"));
    EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Getrennt"));
    EXPECT_FALSE(Terminal->Connected);

    // the rest follows on the first idle moment
    steps.clear();
    MainForm->show();
    ASSERT_TRUE(WaitFor([&] { return !steps.empty() && steps.back() == "AdjustFontSizes"; }));
    const std::vector<std::string> second = {"SecondInit", "FillAbout", "LoadSettings",
                                             "ApplyStartOptions", "EvaluateCmdLine", "AdjustFontSizes"};
    EXPECT_EQ(steps, second);
    EXPECT_TRUE(FormAbout->MemoVersion->toPlainText().startsWith(QStringLiteral("Version: V1.1 (")));
    DeInit();
    InitTrace = nullptr;
    Hooks() = TShellHooks{};
}

// A seam that only a test fills never works in the program: the start-up fills
// every seam the lower layers leave to the shell.
TEST_F(ShellTest, StartUpFillsEverySeamOfTheLowerLayers)
{
    EXPECT_EQ(EmptyHooks(), std::vector<std::string>{});

    // The check names a seam as soon as it is empty (the shell's end empties it anyway).
    TProjectGeneralSettings::OnCompileState = nullptr;
    EXPECT_EQ(EmptyHooks(), std::vector<std::string>{"TProjectGeneralSettings::OnCompileState"});
}

TEST_F(ShellTest, EveryPageShowsItsRibbonAndItsFormWithItsTransition)
{
    struct TCase { int tab; QWidget *const *form; bool compiles; };
    const TCase cases[] = {
        {0, reinterpret_cast<QWidget *const *>(&RunSheet), true},
        {2, &ConsoleSheet, true},
        {3, &TerminalSheet, true},
        {4, &InterfaceSheet, false},
        {1, reinterpret_cast<QWidget *const *>(&RunSheet), false},
    };
    int portChoiceFills = 0, addressUpdates = 0;
    Hooks().FillTermPortChoice = [&] { ++portChoiceFills; };
    Hooks().UpdateAdresses = [&] { ++addressUpdates; };
    // A compile registers this instrument as a receiver of channel 5.
    auto *probe = new TProbeElement(ActiveSheet->Surface());
    probe->IOMode = IOModeInput;
    probe->StoreSource("#5 * 2");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.tab);
        Terminal->ClearReceivers();
        TabBar->SetTabIndex(c.tab);
        EXPECT_EQ(MainForm->MenueBar->currentIndex(), c.tab);
        for (QWidget *w : {static_cast<QWidget *>(RunSheet), InterfaceSheet, TerminalSheet, ConsoleSheet})
            EXPECT_EQ(w->isVisible(), w == *c.form);
        EXPECT_EQ(Terminal->Kanal[5].Receivers.Count(), c.compiles ? 1 : 0);
    }
    EXPECT_EQ(portChoiceFills, 1);
    EXPECT_EQ(addressUpdates, 1);
}

TEST_F(ShellTest, TheEditPageDisconnectsAndOtherPagesKeepTheRun)
{
    TabBar->SetTabIndex(0);
    QTest::mouseClick(MainForm->ButtonConnect, Qt::LeftButton); // no port: the run starts
    ASSERT_TRUE(Terminal->Connected);
    EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Verbunden"));
    EXPECT_TRUE(MainForm->Alive->isVisible());
    auto *probe = new TProbeElement(ActiveSheet->Surface());
    probe->IOMode = IOModeInput;
    probe->StoreSource("#5");
    for (int tab : {4, 2, 3, 0}) {
        TabBar->SetTabIndex(tab);
        EXPECT_TRUE(Terminal->Connected) << tab;
        EXPECT_EQ(Terminal->Kanal[5].Receivers.Count(), 0) << tab; // no compile during a run
    }
    TabBar->SetTabIndex(1);
    EXPECT_FALSE(Terminal->Connected);
    EXPECT_EQ(MainForm->StatusLabel->text(), QStringLiteral("Getrennt"));
    EXPECT_FALSE(MainForm->Alive->isVisible());
}

TEST_F(ShellTest, ReceiveSimulationAppliesTheTypedFrameWithoutAConnection)
{
    struct TReceiver : TCalcElement
    {
        int calls = 0;
        void Calculate() override { ++calls; }
        void CalculateStr() override {}
    } receiver;
    TabBar->SetTabIndex(0); // compiles, which clears every receiver
    Terminal->AddReceiver(1, &receiver);
    struct TCase { const char *typed; int channel; double value; int calls; bool green; };
    const TCase cases[] = {
        {"#1F10;", 1, 10, 1, true},
        {"xy#1F7,5;", 1, 7.5, 1, true}, // text before the "#" is not part of the frame
        {"/#1F4;", 1, 4, 0, false},     // silent: stored, the instrument is not told
        {"#2F3;", 2, 3, 0, false},      // stored, but nobody reads channel 2
        {"1F10;", 3, 0, 0, false},      // no "#"
        {"#1000F1;", 4, 0, 0, false},   // no such channel
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.typed);
        receiver.calls = 0;
        MainForm->EditSimulateRecv->setText(QString::fromLatin1(c.typed));
        const auto animsBefore = MainForm->PanelRecvSimu->findChildren<TAnim *>().size();
        QTest::keyClick(MainForm->EditSimulateRecv, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(Terminal->Kanal[c.channel].Value, c.value);
        EXPECT_EQ(receiver.calls, c.calls);
        EXPECT_EQ(MainForm->EditSimulateRecv->text(), QString::fromLatin1(c.typed)); // Enter swallowed
        auto anims = MainForm->PanelRecvSimu->findChildren<TAnim *>();
        ASSERT_EQ(anims.size(), animsBefore + 1);
        EXPECT_EQ(anims.back()->Shape()->BrushColor(),
                  TAnim::KindColor(c.green ? AnimSent : AnimNotCompiled, 0));
    }
    Terminal->ClearReceivers();
}

TEST_F(ShellTest, SimulatedFrameTakesTheTextFromItsFirstHashAndSeesASilentSlash)
{
    struct TCase { QString typed; bool found, notify; QString frame; };
    const TCase cases[] = {
        {"#1F10;", true, true, "#1F10;"},
        {"ab/#1F1;#2F2;", true, false, "#1F1;#2F2;"},
        {"/ #1F1;", true, true, "#1F1;"},
        {"none", false, true, ""},
        {QString(300, u'x') + "#1F1;", false, true, ""}, // beyond 255 characters
        // A character beyond the basic plane that does not fit whole goes whole.
        {"#1S" + QString(251, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80;"), true, true, "#1S" + QString(251, u'x')},
    };
    for (const TCase &c : cases) {
        const auto f = TMainForm::SimulatedFrame(c.typed);
        EXPECT_EQ(f.found, c.found) << c.typed.left(20).toStdString();
        EXPECT_EQ(f.notify, c.notify) << c.typed.left(20).toStdString();
        EXPECT_EQ(f.frame, c.frame);
    }
}

TEST_F(ShellTest, SendSimulationWhileDisconnectedOnlyPlaysNotSent)
{
    MainForm->BitBtnSendSimuClick();
    auto anims = MainForm->PanelSendSimu->findChildren<TAnim *>();
    ASSERT_EQ(anims.size(), 1);
    EXPECT_EQ(anims.back()->Shape()->BrushColor(), TAnim::KindColor(AnimNotSent, 0));
    EXPECT_EQ(Terminal->SendQueue.CountA() + Terminal->SendQueue.CountB(), 0);
}

TEST_F(ShellTest, AFlagRaisedOnAnotherThreadLightsItsLabelAtTheNextTick)
{
    TabBar->SetTabIndex(0);
    Notify.SetRecvLoss(); // before connecting: cleared by the connect, never shown
    MainForm->ButtonConnect->Click();
    ASSERT_TRUE(Terminal->Connected);
    EXPECT_FALSE(MainForm->LabelNotifyRecvLoss->isEnabled());
    std::thread([] { CommHooks.Notify->SetSendLoss(); }).join();
    EXPECT_TRUE(WaitFor([] { return MainForm->LabelNotifySendLoss->isEnabled(); }));
    EXPECT_FALSE(MainForm->LabelNotifyRecvLoss->isEnabled());
    EXPECT_FALSE(MainForm->LabelNotifyConnLost->isEnabled());
    EXPECT_FALSE(Notify.SendLoss); // taken by the tick
    // a lit label stays lit until the value reset puts it out
    ASSERT_TRUE(WaitFor([] { return Terminal->AliveToggle; }));
    ASSERT_TRUE(WaitFor([] { return !Terminal->AliveToggle; }));
    EXPECT_TRUE(MainForm->LabelNotifySendLoss->isEnabled());
    MainForm->ButtonValReset->Click();
    EXPECT_FALSE(MainForm->LabelNotifySendLoss->isEnabled());
}

// Every frame arrived when a recorder has to drop rows: the warning it lights
// is its own, not the one for lost packets, and the recorder shows the loss.
TEST_F(ShellTest, ARecorderThatDropsRowsLightsItsOwnWarning)
{
    std::uint32_t now = 1000;
    TVirtualTickcount64 clock([&] { return now; });
    TPMFileRec *r = TPMFileRec::ElemCreate();
    std::string source = "#3";
    r->SetSource(source);
    r->Clock = &clock;
    TabBar->SetTabIndex(0); // compiles
    MainForm->ButtonConnect->Click();
    ASSERT_TRUE(Terminal->Connected);
    ASSERT_TRUE(r->FileOpen);
    Terminal->ParseMessage("#3F1;", nullptr, true);
    now += TPMFileRec::MaxQueueMs + 1; // the refresh did not come for that long
    std::thread([] { Terminal->ParseMessage("#3F2;", nullptr, true); }).join();
    EXPECT_TRUE(WaitFor([] { return MainForm->LabelNotifyRecordLoss->isEnabled(); }));
    EXPECT_EQ(MainForm->LabelNotifyRecordLoss->text(), QStringLiteral("Zeilenverlust (Rekorder)"));
    EXPECT_FALSE(MainForm->LabelNotifyRecvLoss->isEnabled());
    EXPECT_TRUE(r->FileFailed);
    MainForm->ButtonValReset->Click();
    EXPECT_FALSE(MainForm->LabelNotifyRecordLoss->isEnabled());
    Terminal->Disconnect();
    r->Clock = &TickCounter;
}

// Rows or lines a record file had no room for light the record-loss warning,
// and no other: every frame arrived. The recorder shows the loss on its file
// name, the console on its record status frame.
TEST_F(ShellTest, ALossToAFullDiskLightsTheRecordLossWarningAlone)
{
    TPMFileRec *r = TPMFileRec::ElemCreate();
    std::string source = "#3";
    r->SetSource(source);
    Cons->RecFile = "console.txt";
    MainForm->CheckBoxConsRec->setChecked(true);
    TabBar->SetTabIndex(0); // compiles
    MainForm->ButtonConnect->Click();
    ASSERT_TRUE(Terminal->Connected);
    ASSERT_TRUE(r->FileOpen && Cons->RecOpen);
    const struct {
        const char *what;
        std::function<void()> record;
        std::function<bool()> shown;
    } cases[] = {
        {"recorder",
         [r] {
             Terminal->ParseMessage("#3F1;", nullptr, true);
             r->Refresh();
         },
         [r] { return r->FileFailed; }},
        {"console record",
         [] {
             Terminal->ParseMessage("#0SZeile\\n;", nullptr, true);
             Cons->Flush();
         },
         [] { return MainForm->ConsRecStatusFrame->PenColor() == 0x0000FFu; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MainForm->ButtonValReset->Click();
        {
            TFileSizeLimit full(0);
            c.record();
        }
        EXPECT_TRUE(c.shown());
        EXPECT_TRUE(WaitFor([] { return MainForm->LabelNotifyRecordLoss->isEnabled(); }));
        EXPECT_FALSE(MainForm->LabelNotifyRecvLoss->isEnabled());
        EXPECT_FALSE(MainForm->LabelNotifySendLoss->isEnabled());
        EXPECT_FALSE(MainForm->LabelNotifyConnLost->isEnabled());
    }
    Terminal->Disconnect();
}

// A record file that cannot be made at the run start: the recorder's file
// name and the console's record status turn red and say why in their
// tooltips, and what the run brings for them lights the record-loss warning,
// which stays lit after the run until a connect puts it out.
TEST_F(ShellTest, ARecordFileThatCannotBeMadeSaysWhyAndWhatItLosesLightsTheWarning)
{
    TPMFileRec *r = TPMFileRec::ElemCreate();
    std::string source = "#3", file = "missing/rec.dat";
    r->SetSource(source);
    r->SetFileName(file);
    Cons->RecFile = "missing/console.txt";
    MainForm->CheckBoxConsRec->setChecked(true);
    TabBar->SetTabIndex(0); // compiles
    MainForm->ButtonConnect->Click();
    ASSERT_TRUE(Terminal->Connected);
    const QString why = qt_error_string(ENOENT);
    EXPECT_EQ(TextColor(r->FileLabel), FailedFileColor);
    EXPECT_EQ(r->FileLabel->toolTip(), QStringLiteral("missing/rec.dat\n") + why);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->PenColor(), FailedFileColor);
    EXPECT_EQ(MainForm->CheckBoxConsRec->toolTip(), why);
    EXPECT_EQ(MainForm->ConsRecStatusFrame->toolTip(), why);
    const struct {
        const char *what;
        std::function<void()> record;
    } cases[] = {
        {"recorder", [] { Terminal->ParseMessage("#3F1;", nullptr, true); }},
        {"console record",
         [] {
             Terminal->ParseMessage("#0SZeile\\n;", nullptr, true);
             Cons->Flush();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MainForm->ButtonValReset->Click();
        ASSERT_FALSE(MainForm->LabelNotifyRecordLoss->isEnabled());
        c.record();
        EXPECT_TRUE(WaitFor([] { return MainForm->LabelNotifyRecordLoss->isEnabled(); }));
        EXPECT_FALSE(MainForm->LabelNotifyRecvLoss->isEnabled());
    }
    Terminal->Disconnect();
    EXPECT_TRUE(MainForm->LabelNotifyRecordLoss->isEnabled()) << "lit after the run";
    EXPECT_TRUE(r->FileLabel->toolTip().endsWith(why));

    ASSERT_TRUE(QDir().mkdir(QStringLiteral("missing")));
    MainForm->ButtonConnect->Click();
    ASSERT_TRUE(Terminal->Connected);
    EXPECT_FALSE(MainForm->LabelNotifyRecordLoss->isEnabled());
    EXPECT_TRUE(r->FileOpen && Cons->RecOpen);
    EXPECT_TRUE(r->FileLabel->toolTip().isEmpty());
    EXPECT_TRUE(MainForm->CheckBoxConsRec->toolTip().isEmpty());
    Terminal->Disconnect();
}

// A warning label stays lit until a connect succeeds: the user comes back to the
// run page after a failed connect (which compiles the formulas), or fails again,
// and "Verbindungsabbruch" is still lit. A run that starts puts the old warnings
// out; those of the ports that failed at its start light at its first tick.
TEST_F(ShellTest, AWarningStaysLitUntilAConnectSucceeds)
{
    auto *bad = TComPort::NewPort();
    bad->SetPort("/dev/pelmora-no-such-device");
    QLabel *lost = MainForm->LabelNotifyConnLost;
    TabBar->SetTabIndex(0);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        MainForm->ButtonConnect->Click();
        ASSERT_FALSE(Terminal->Connected);
        EXPECT_EQ(TabBar->TabIndex(), 4);
        EXPECT_TRUE(lost->isEnabled()) << attempt;
        TabBar->SetTabIndex(0); // compiles
        EXPECT_TRUE(lost->isEnabled()) << "back on the run page after attempt " << attempt;
    }

    auto *good = TUDPPort::NewPort();
    good->SetIp("127.0.0.1");
    good->SetPort("0");
    good->SetClientIp("127.0.0.1");
    good->SetClientPort("9");
    MainForm->ButtonConnect->Click();
    ASSERT_TRUE(Terminal->Connected);
    EXPECT_FALSE(lost->isEnabled()) << "the warning of the attempts before";
    EXPECT_TRUE(WaitFor([&] { return lost->isEnabled(); })) << "the port that failed at this start";
}

// Without a thread to send with, no run starts and no port is tried: a message
// says why, with the system's reason, and "Verbindungsabbruch" lights.
TEST_F(ShellTest, ARunWithoutAThreadToSendWithSaysWhy)
{
    const std::function<void(const QString &)> messageBox = TFileHandling::ShowError;
    QStringList messages;
    TFileHandling::ShowError = [&](const QString &text) { messages << text; };
    TabBar->SetTabIndex(0);
    {
        TNoNewThreads none;
        MainForm->ButtonConnect->Click();
    }
    TFileHandling::ShowError = messageBox;
    EXPECT_FALSE(Terminal->Connected);
    EXPECT_EQ(TabBar->TabIndex(), 4);
    ASSERT_EQ(messages.size(), 1);
    const QString start = QStringLiteral("Verbinden nicht möglich: Das System erstellt keinen Thread zum Senden (");
    EXPECT_TRUE(messages[0].startsWith(start) && messages[0].size() > start.size() + 2) << messages[0].toStdString();
    EXPECT_TRUE(MainForm->LabelNotifyConnLost->isEnabled());
}

TEST_F(ShellTest, ValueResetClearsChannelsInstrumentsAndWarnings)
{
    Terminal->Kanal[7].Value = 3;
    auto *probe = new TProbeElement(ActiveSheet->Surface());
    double init = 2;
    probe->SetInitVal(init);
    probe->SetValue(9);
    Notify.SetConnLost();
    Notify.Show();
    ASSERT_TRUE(MainForm->LabelNotifyConnLost->isEnabled());
    MainForm->ButtonValResetClick();
    EXPECT_EQ(Terminal->Kanal[7].Value, 0);
    EXPECT_EQ(probe->GetValue(), 2);
    EXPECT_FALSE(MainForm->LabelNotifyConnLost->isEnabled());
}

TEST_F(ShellTest, SettingsDialogStoresOnOkOnlyAndIsRefusedWhileConnected)
{
    TSettingsBinding &s = TSettingsBinding::Global();
    s.SetDecimalChoice(0);
    s.SetStartInRunMode(false);
    WhileDialogWaits([] {
        FormGlobalSettings->ComboBoxDecSep->setCurrentIndex(1); // "Punkt"
        FormGlobalSettings->ComboBoxModeOnStart->setCurrentIndex(1);
        QTest::mouseClick(EmbeddedFormManager->OKButton(), Qt::LeftButton);
    });
    MainForm->MenuItem_SettingsClick();
    EXPECT_EQ(s.GetDecimalChoice(), 1);
    EXPECT_TRUE(s.GetStartInRunMode());

    for (auto end : {std::function<void()>([] { QTest::mouseClick(EmbeddedFormManager->CloseButton(), Qt::LeftButton); }),
                     std::function<void()>([] { QTest::keyClick(FormGlobalSettings->ComboBoxDecSep, Qt::Key_Escape); })}) {
        WhileDialogWaits([end] {
            EXPECT_EQ(FormGlobalSettings->ComboBoxDecSep->currentIndex(), 1); // loaded again
            FormGlobalSettings->ComboBoxDecSep->setCurrentIndex(2);
            end();
        });
        MainForm->MenuItem_SettingsClick();
        EXPECT_EQ(s.GetDecimalChoice(), 1);
    }

    TabBar->SetTabIndex(0);
    MainForm->ButtonConnect->Click();
    ASSERT_TRUE(Terminal->Connected);
    MainForm->MenuItem_SettingsClick(); // refused: returns at once, shows nothing
    MainForm->MenuItem_AboutClick();
    EXPECT_TRUE(EmbeddedFormManager->isHidden());
}

TEST_F(ShellTest, ClosingDisconnectsCancelsTheOpenDialogThenSavesTheSettings)
{
    TabBar->SetTabIndex(0);
    MainForm->ButtonConnect->Click();
    ASSERT_TRUE(Terminal->Connected);
    TSettingsBinding::Global().SetDecimalChoice(0);
    QFile::remove(folder.File("pelmora.settings"));
    // the about and settings items are refused while connected, so open it by hand
    WhileDialogWaits([] {
        FormGlobalSettings->ComboBoxDecSep->setCurrentIndex(2);
        MainForm->close();
    });
    FormGlobalSettings->LoadFromSettings();
    const bool ok = FormGlobalSettingsItem->ShowModal();
    EXPECT_FALSE(ok);
    EXPECT_EQ(TSettingsBinding::Global().GetDecimalChoice(), 0);
    EXPECT_FALSE(Terminal->Connected);
    EXPECT_FALSE(MainForm->isVisible());
    QFile file(folder.File("pelmora.settings"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no settings file in the working folder";
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("PMGLOBALGENERAL"));
    EXPECT_TRUE(text.contains("decimalSeparator system")) << text.toStdString(); // the cancelled choice is not kept
}

TEST_F(ShellTest, RequestsFromOtherThreadsRunOnTheGuiThreadAndVanishedTargetsAreDropped)
{
    auto *probe = new TProbeElement(ActiveSheet->Surface());
    probe->setGeometry(10, 10, 80, 40);
    auto *gone = new TProbeElement(ActiveSheet->Surface());
    std::thread([probe, gone] {
        probe->PostAction(42);
        TAnim::Post(probe, AnimSent);
        gone->PostAction(1);
        TAnim::Post(gone, AnimSent);
    }).join();
    delete gone; // before the GUI thread handles its requests
    ASSERT_TRUE(WaitFor([&] { return !probe->actions.empty(); }));
    EXPECT_EQ(probe->actions, std::vector<int>{42});
    EXPECT_TRUE(probe->onGuiThread);
    EXPECT_TRUE(WaitFor([&] { return !probe->findChildren<TAnim *>().isEmpty(); }));
}

TEST_F(ShellTest, CtrlSAndCtrlOReachTheFileCommands)
{
    int saves = 0, opens = 0;
    Hooks().Save = [&] { ++saves; };
    Hooks().Open = [&] { ++opens; };
    RunSheet->setFocus();
    ASSERT_TRUE(WaitFor([] { return RunSheet->hasFocus() || RunSheet->isAncestorOf(QApplication::focusWidget()); }));
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_S);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(opens, 1);
}

// Wherever the keyboard is in the window, and also when nothing has the focus (as
// right after a project was opened from the command line), Ctrl+S saves and Ctrl+O
// opens; not while an instrument is marked on the edit page or an embedded dialog is
// shown. The marks stay while another page is shown, but hold no keys there.
TEST_F(ShellTest, CtrlSAndCtrlOWorkAnywhereInTheWindowUnlessMarksOrADialogHoldThem)
{
    int saves = 0, opens = 0;
    Hooks().Save = [&] { ++saves; };
    Hooks().Open = [&] { ++opens; };
    // Where a key starts: the widget with the focus, or the window without one.
    auto keyTarget = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus : static_cast<QWidget *>(MainForm);
    };
    auto noFocus = [] {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    };
    // Marked on the edit page, which is then left for the case's page.
    auto markOne = [] {
        TabBar->SetTabIndex(1);
        Hooks().CreateInstrument("TPMNumericDisp");
        TEditPanel::MarkElement(ActiveSheet->ElementList.back());
        ASSERT_EQ(TEditPanel::QtyMarked(), 1);
    };
    const struct
    {
        const char *where;
        int tab;
        std::function<void()> place; // puts the keyboard there
        bool acts;
        std::function<void()> undo;
    } cases[] = {
        {"nothing focused on the edit page", 1, noFocus, true, nullptr},
        {"nothing focused on the run page", 0, noFocus, true, nullptr},
        {"in the receive simulation", 0, [] { MainForm->EditSimulateRecv->setFocus(); }, true, nullptr},
        {"on the console page", 2, [] { MainForm->CheckBoxConsActive->setFocus(); }, true, nullptr},
        {"on the ports page", 4, noFocus, true, nullptr},
        {"an instrument marked, nothing focused", 1,
         [&] {
             markOne();
             noFocus();
         },
         false, [] { TEditPanel::ClearMarks(); }},
        {"the progress dialog shown", 1, [] { FormLoadSaveItem->Show(); }, false,
         [] { FormLoadSaveItem->Close(); }},
        {"an instrument marked, in the console's check box", 2,
         [&] {
             markOne();
             TabBar->SetTabIndex(2);
             MainForm->CheckBoxConsActive->setFocus();
         },
         true, nullptr},
        {"an instrument marked, nothing focused on the terminal page", 3,
         [&] {
             ASSERT_EQ(TEditPanel::QtyMarked(), 1) << "the mark stays";
             noFocus();
         },
         true, nullptr},
        {"an instrument marked, nothing focused on the ports page", 4, noFocus, true,
         [] { TEditPanel::ClearMarks(); }},
    };
    for (const auto &c : cases) {
        TabBar->SetTabIndex(c.tab);
        c.place();
        QApplication::processEvents();
        saves = opens = 0;
        QTest::keyClick(keyTarget(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(keyTarget(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(saves, c.acts ? 1 : 0) << c.where;
        EXPECT_EQ(opens, c.acts ? 1 : 0) << c.where;
        if (c.undo)
            c.undo();
    }
}

TEST_F(ShellTest, EveryControlCarriesItsComponentName)
{
    for (const char *name : {"Menue", "IconButtonNeu", "IconButtonOeffnen", "IconButtonSaveAs",
                             "IconButtonSave", "IconButtonExtras", "ConnectStatus3", "StatusLabel",
                             "Alive", "MenueBar", "PageRun", "PageEdit", "PageConsole", "PageTerm",
                             "PageInterface", "Panel1", "PanelProperties", "PanelChannelArea",
                             "FullWindowMenu", "FullScreenMenu", "ButtonConnect", "ButtonDisconnect",
                             "ButtonValReset", "ButtonValReset1", "ButtonValReset2", "EditSimulateRecv",
                             "EditSimulateSend", "PanelRecvSimu", "PanelSendSimu",
                             "CheckBoxCompileState", "ButtonFullWindow", "ButtonFullScreen",
                             "LabelNotifyRecvLoss", "LabelNotifySendLoss", "LabelNotifyRecordLoss",
                             "LabelNotifyConnLost",
                             "ButtonDelete", "ButtonInstAD", "ButtonInstChart", "ButtonInstText",
                             "ButtonInstSwitches", "ButtonInstOpt", "ButtonInstExt", "ButtonInstBmp",
                             "ButtonKanalliste", "ButtonHintergrund", "CheckBoxConsActive",
                             "ButtonClear1", "ButtonConnect2", "ButtonDisconnect2", "ConsFontColor",
                             "ConsBackColor", "ButtonConsFont", "CheckBoxConsRec", "ButtonConsFile",
                             "MemoHelpCons", "CheckBox1", "ButtonClear", "ButtonConnect3",
                             "ButtonDisconnect3", "ComboPortChoice", "MemoHelpTerm", "BitBtnEntf",
                             "BitBtnCom", "BitBtnUDP", "BitBtnURL", "ButtonTest", "MemoHelpInterf",
                             "TabBar", "RunSheet", "InterfaceSheet", "TerminalSheet", "ConsoleSheet",
                             "EmbeddedFormManager", "FormAbout", "FormGlobalSettings",
                             "ButtonFWConnect", "ButtonFSClose", "ComboBoxDecSep",
                             "CheckBoxLoadLastProject", "ComboBoxModeOnStart", "MemoVersion"})
        EXPECT_NE(MainForm->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"Popup_AnalogDigital", "MenuItem_PMNumeric", "MenuItem_PMBmpSlider",
                             "Popup_Extras", "MenuItem_de", "MenuItem_Settings", "MenuItem_About",
                             "PopupMenu1", "MenuItem_ToFront", "MenuItem_Paste1"})
        EXPECT_NE(MainForm->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(MainForm->ButtonValReset->Caption(), QStringLiteral("Werte löschen"));
    EXPECT_EQ(MainForm->EditSimulateSend->text(), QStringLiteral("#25STest;"));
}

TEST_F(ShellTest, AddMenuEntriesCreateTheirInstrumentAndMissingOnesAreGrey)
{
    QAction *display = MainForm->findChild<QAction *>(QStringLiteral("MenuItem_PMNumeric"));
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isEnabled());
    display->trigger();
    EXPECT_EQ(TSheet::ElementCountAll(), 1);
    for (const char *chart : {"MenuItem_PMTimeChart", "MenuItem_PMXYChart"})
        EXPECT_TRUE(MainForm->findChild<QAction *>(QString::fromLatin1(chart))->isEnabled()) << chart;
    for (QAction *a : MainForm->findChildren<QAction *>())
        if (a->objectName().startsWith(QStringLiteral("MenuItem_PM")) && !a->isEnabled()) {
            a->trigger();
            EXPECT_EQ(TSheet::ElementCountAll(), 1) << a->objectName().toStdString();
        }
}

// The tray icon's hooks reach the main window: the first icon puts it into
// tray mode, a second is refused, and deleting the first ends tray mode.
TEST_F(ShellTest, ToneGeneratorAndTrayIconComeFromTheAddMenuAndTrayModeReachesTheWindow)
{
    for (const char *name : {"MenuItem_PMBeep", "MenuItem_PMTRAYICON", "MenuItem_PMTRAYICON"}) {
        QAction *a = MainForm->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    std::vector<TPMTrayIcon *> icons;
    int beeps = 0;
    for (TPMElement *e : ActiveSheet->ElementList) {
        beeps += dynamic_cast<TPMBeep *>(e) != nullptr;
        if (auto *t = dynamic_cast<TPMTrayIcon *>(e))
            icons.push_back(t);
    }
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(icons.size(), 2u);
    bool on = true, second = true;
    icons[0]->SetTrayMode(on);
    EXPECT_TRUE(WindowMode.TrayMode);
    icons[1]->SetTrayMode(second);
    EXPECT_FALSE(second);
    delete icons[0];
    EXPECT_FALSE(WindowMode.TrayMode);
    second = true;
    icons[1]->SetTrayMode(second);
    EXPECT_TRUE(second);
    EXPECT_TRUE(WindowMode.TrayMode);
}
