#include "uInit.h"

#include "EmbeddedModalForm.h"
#include "uAbout.h"
#include "uChannelTable.h"
#include "uCmdArgs.h"
#include "uFileHandling.h"
#include "uLoadSaveForm.h"
#include "uGraphicTools.h"
#include "uGlobalSettingsForm.h"
#include "uHubLink.h"
#include "uInterfaceSheet.h"
#include "uLangStrings.h"
#include "uLangUpdate.h"
#include "uMain.h"
#include "uComPort.h"
#include "uConsoleSheet.h"
#include "uCopyPaste.h"
#include "uEditMode.h"
#include "uFileLoader.h"
#include "uGlobalSettings.h"
#include "uPMClassList.h"
#include "uPMControls.h"
#include "uPMPorts.h"
#include "uPMTrayIcon.h"
#include "uPortLoadSets.h"
#include "uPropertyEditor.h"
#include "uSettingLoader.h"
#include "uSettings.h"
#include "uSheetBckgnd.h"
#include "uSheet.h"
#include "uRunSheet.h"
#include "uSheetSelect.h"
#include "uSheetTabs.h"
#include "uShellHooks.h"
#include "uTabBar.h"
#include "uTermSheet.h"
#include "uWidgetTools.h"

#include "UFunctions.h"
#include "UInterpreter.h"
#include "UOperatorTable.h"
#include "uCommHooks.h"
#include "uMemFunctions.h"
#include "uTerminal.h"
#include "uVirtualTickCount64.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>

TMainForm *MainForm = nullptr;
TRunSheet *RunSheet = nullptr;
TTabBar *TabBar = nullptr;
TSheetSelect *SheetSelect = nullptr;
QWidget *InterfaceSheet = nullptr;
QWidget *TerminalSheet = nullptr;
QWidget *ConsoleSheet = nullptr;
TEmbeddedModalFormManager *EmbeddedFormManager = nullptr;
TFormAbout *FormAbout = nullptr;
TEmbeddedModalFormItem *FormAboutItem = nullptr;
TFormGlobalSettings *FormGlobalSettings = nullptr;
TEmbeddedModalFormItem *FormGlobalSettingsItem = nullptr;
TFormLoadSave *FormLoadSave = nullptr;
TEmbeddedModalFormItem *FormLoadSaveItem = nullptr;

std::function<void(const char *)> InitTrace;

namespace uterminal {
const TResString sternothread("uterminal.sternothread",
                              "Verbinden nicht möglich: Das System erstellt keinen Thread zum Senden (%1).");
} // namespace uterminal

namespace {

// The main window as the run control sees it: state display, alive lamp, page choice
// and the two run timers, which tick on the GUI thread.
class TShellRunView : public TRunView
{
public:
    void ShowState(TState state) override { MainForm->ShowState(int(state)); }
    void ShowAlive(bool white) override { MainForm->SetAliveColor(white); }
    void SelectInterfacePage() override { TabBar->SetTabIndex(4); }
    // A failure of the run itself has no port row to show it in.
    void ShowNoTransmitThread(const std::string &reason) override
    {
        TFileHandling::ShowError(uterminal::sternothread.Text().arg(Isolated(QString::fromLocal8Bit(reason))));
    }
    // Connecting pumps events so that "Verbinden..." shows; user input waits, so that
    // no second command starts meanwhile.
    void ProcessMessages() override { ProcessPendingWithoutInput(); }
    void SetSlowTimer(bool on) override { Switch(SlowTimer, on); }
    void SetFastTimer(bool on) override { Switch(FastTimer, on); }

    QTimer *SlowTimer = nullptr;
    QTimer *FastTimer = nullptr;

private:
    static void Switch(QTimer *t, bool on)
    {
        if (t)
            on ? t->start() : t->stop();
    }
};

TShellRunView RunView;

QTimer *RunTimer(int interval, void (TTerminal::*tick)())
{
    auto *t = new QTimer(RunSheet); // the run sheet owns both run timers
    t->setInterval(interval);
    QObject::connect(t, &QTimer::timeout, [tick] {
        if (Terminal)
            (Terminal->*tick)();
    });
    return t;
}

void CreateTerminal()
{
    Terminal = new TTerminal();
    RunView.SlowTimer = RunTimer(400, &TTerminal::SlowTick);
    RunView.FastTimer = RunTimer(100, &TTerminal::FastTick);
    CommHooks.View = &RunView;
    CommHooks.Notify = &Notify;
    CommHooks.Elements = &ElementControl();
}

void StartTickCounter()
{
    // The tick counter must be read at least once per wrap of the system's tick.
    auto *keepAlive = new QTimer(MainForm);
    keepAlive->setInterval(TVirtualTickcount64::KeepAliveInterval);
    QObject::connect(keepAlive, &QTimer::timeout, [] { TickCounter.KeepAliveTimer(); });
    keepAlive->start();
}

void InitFormulaTables()
{
    InitOperators();
    InitFunctions();
    CreateDynaFunctionList();
    TInterpreter::InitStack();
}

// The settings dialog and the start options work on the one global settings object.
void BindGlobalSettings()
{
    auto *g = TGlobalSettings::Instance();
    TSettingsBinding::Global() = TSettingsBinding{
        [g] { return g->DecimalChoice; }, [g](int v) { g->SetDecimalChoice(v); },
        [g] { return g->AutoLoadProject; }, [g](bool v) { g->SetAutoLoadProject(v); },
        [g] { return g->StartInRunMode; }, [g](bool v) { g->SetStartInRunMode(v); },
    };
    TGlobalSettings::GetLang = [] { return Lang.toStdString(); };
    // The settings file and the command line switch without writing the settings at once.
    TGlobalSettings::SetLang = [](const std::string &code, bool apply) {
        if (apply)
            TLanguage::SetLanguage(QString::fromStdString(code));
        else
            Lang = QString::fromStdString(code);
    };
    Hooks().SetLanguage = [](const QString &code) {
        TLanguage::SetLanguage(code);
        TSettingLoad::SaveSettings();
    };
    TGlobalSettings::SelectRunPage = [] { TabBar->SetTabIndex(0); };
}

// The language the command line names, which it would choose later anyway,
// is chosen before the start options: what the start reports (settings that
// could not be read, a last project that could not be loaded) speaks it.
void ApplyCmdLineLanguage()
{
    const QString code = TCmdArgs::Language(Hooks().Parameters ? Hooks().Parameters() : QStringList());
    if (!code.isEmpty() && TGlobalSettings::SetLang)
        TGlobalSettings::SetLang(code.toStdString(), true);
}

// Brings the active sheet's edit proxies in line with its instruments and repaints it.
void SyncActiveSheet()
{
    if (TEditPanel *panel = ActiveSheet ? TEditPanel::Of(ActiveSheet) : nullptr) {
        TEditPanel::UpdateEditComps(panel);
        panel->raise();
    }
    if (ActiveSheet)
        ActiveSheet->update();
}

void Step(const char *name)
{
    if (InitTrace)
        InitTrace(name);
}

void CopyMainFont(QWidget *w)
{
    w->setFont(MainForm->font());
}

// A page form that fills the page area, hidden until its page is chosen; a plain one
// unless the page brings its own.
QWidget *PageForm(const char *name, QWidget *w = nullptr)
{
    if (!w)
        w = new QWidget(MainForm->Panel1);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(MainForm->Panel1->rect());
    Anchor(w, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    w->setVisible(false);
    CopyMainFont(w);
    return w;
}

void CreateRunSheet()
{
    RunSheet = new TRunSheet(MainForm->Panel1);
    RunSheet->setGeometry(MainForm->Panel1->rect());
    Anchor(RunSheet, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    RunSheet->setVisible(true);
    CopyMainFont(RunSheet);
}

void CreateTabBar()
{
    TabBar = new TTabBar(MainForm->Menue, 5);
    TabBar->setObjectName(QStringLiteral("TabBar"));
    TabBar->setGeometry(120, 0, MainForm->width() - 255, 30);
    using namespace ulangstrings;
    TabBar->Captions = {stabrun, stabedit, stabcons, stabterm, stabinterf};
    TabBar->Widths.assign(5, 100);
    Anchor(TabBar, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    // Its strip reaches under the connection state, which grows to the left for longer words.
    TabBar->stackUnder(MainForm->ConnectStatus3);
    TabBar->SetTabIndex(0); // tab 0 is selected already; no handler is bound yet
    TabBar->SetColor(ToQColor(0xC0C0C0));
    TabBar->BuildTabs();
    MainForm->FitMinimumWidth();
    TabBar->OnChange = [](TTabBar *bar) { SheetSelect->TabChange(bar); };
    TabBar->setVisible(true);
}

void CreateChannelTable()
{
    ChannelTable = new TChannelTable(MainForm->ChannelRows, MainForm->PanelChannelArea);
    TShellHooks &h = Hooks();
    h.ShowChannelTable = [] { ChannelTable->Show(); };
    h.HideChannelTable = [] { ChannelTable->Hide(); };
    h.ChannelTableLangUpdate = [] { ChannelTable->UpdateLanguage(); };
    TEditPanel::HideChannelTable = [] { ChannelTable->Hide(); };
}

void CreateEmbeddedForms()
{
    Step("EmbeddedFormManager");
    EmbeddedFormManager = new TEmbeddedModalFormManager(MainForm);

    Step("FormAbout");
    FormAbout = new TFormAbout(MainForm);
    FormAboutItem = new TEmbeddedModalFormItem(EmbeddedFormManager, FormAbout);
    FormAboutItem->ShowOK = true;
    FormAboutItem->ShowClose = false;
    FormAboutItem->ShowTitle = true;
    FormAboutItem->OKCaption = ulangstrings::sok;
    FormAboutItem->Title = uabout::saboutpelmora;

    Step("FormGlobalSettings");
    FormGlobalSettings = new TFormGlobalSettings(MainForm);
    FormGlobalSettingsItem = new TEmbeddedModalFormItem(EmbeddedFormManager, FormGlobalSettings);
    FormGlobalSettingsItem->ShowOK = true;
    FormGlobalSettingsItem->ShowClose = true;
    FormGlobalSettingsItem->ShowTitle = true;
    FormGlobalSettingsItem->OKCaption = ulangstrings::sok;
    FormGlobalSettingsItem->CloseCaption = ulangstrings::sabbrechen;
    FormGlobalSettingsItem->Title = ulangstrings::sglobaleeinst;

    Step("FormLoadSave");
    FormLoadSave = new TFormLoadSave(MainForm);
    FormLoadSaveItem = new TEmbeddedModalFormItem(EmbeddedFormManager, FormLoadSave);
    FormLoadSaveItem->ShowOK = false;
    FormLoadSaveItem->ShowClose = false;
    FormLoadSaveItem->ShowTitle = true;
    FormLoadSaveItem->Title = FormLoadSave->Title();
    FormLoadSave->ShowEmbedded = [](QWidget *, const QString &title) {
        FormLoadSaveItem->Title = title;
        FormLoadSaveItem->Show();
    };
    FormLoadSave->CloseEmbedded = [] { FormLoadSaveItem->Close(); };
}

void InitWindowMode()
{
    WindowMode.Init(MainForm);
    TShellHooks &h = Hooks();
    h.EnterFullWindow = [] { WindowMode.EnterFullWindow(); };
    h.LeaveFullWindow = [] { WindowMode.LeaveFullWindow(); };
    h.EnterFullScreen = [] { WindowMode.EnterFullScreen(); };
    h.LeaveFullScreen = [] { WindowMode.LeaveFullScreen(); };
    TTrayWindowHooks &tray = TPMTrayIcon::MainWindow;
    tray.InTrayMode = [] { return WindowMode.TrayMode; };
    tray.TrayModeOn = [] { WindowMode.TrayModeOn(); };
    tray.TrayModeOff = [] { WindowMode.TrayModeOff(); };
    tray.RestoreFromTray = [] { WindowMode.RestoreFromTray(); };
    tray.CloseWindow = [] { WindowMode.CloseWindow(); };
}

void InitFileHandling()
{
    FileHandling = new TFileHandling(RunSheet);
    TShellHooks &h = Hooks();
    h.NewProject = [] { FileHandling->NewProject(); };
    h.Open = [] { FileHandling->Open(); };
    h.SaveAs = [] { FileHandling->SaveAs(); };
    h.Save = [] { FileHandling->Save(); };
    h.Parameters = [] { return QCoreApplication::arguments().mid(1); };
    h.EvaluateCmdLine = [] { EvaluateCmdLine(Hooks().Parameters()); };
    TGlobalSettings::NewProject = [] { FileHandling->NewProject(); };
    TFileLoad::ReportError = [](const QString &text) { TFileHandling::ShowError(text); };
}

} // namespace

void CreateMainForm()
{
    InitMemFunctions();
    RegisterInstrumentClasses(); // the add menus ask which classes exist
    // Qt's own texts and formats speak as the built-in texts do, in every window
    // from the first: the file dialogs' lists take them when they are made.
    TLanguage::SetQtLanguage(QStringLiteral("de"));
    MainForm = new TMainForm();
    FirstInit();
}

void FirstInit()
{
    Step("MainFont");
    const QFont mainFont = TMainForm::MainFont();
    MainForm->setFont(mainFont);
    QApplication::setFont(mainFont); // menus and message boxes are windows of their own

    Step("Caption");
    MainForm->setWindowTitle(QStringLiteral("Pelmora"));

    Step("TickCounter");
    StartTickCounter();
    Step("RunSheet");
    CreateRunSheet();
    Step("EditMode");
    TEditPanel::InitEditMode(RunSheet);
    Step("FirstSheet");
    TSheet::CreateFirstSheet(RunSheet);
    Step("SheetTabs");
    CreateSheetTabs(RunSheet);
    Step("MeasureBitmap");
    CreateMeasureBitmap();
    Step("CopyPaste");
    CopyPaste = new TCopyPaste();
    Step("SheetSelect");
    SheetSelect = new TSheetSelect();
    Step("TabBar");
    CreateTabBar();
    Step("PropertyEditor");
    TPropertyEditor::EEInit(MainForm->PanelProperties);
    TPropertyEditor::Hide();
    Step("SheetBckgndListing");
    TSheetBckgnd::BuildListing();
    Step("ChannelTable");
    CreateChannelTable();
    Step("InterfaceSheet");
    InterfaceSheet = PageForm("InterfaceSheet", new TInterfaceSheet(MainForm->Panel1));
    TInterfaceSheet::Instance->Init();
    Step("TerminalSheet");
    TerminalSheet = PageForm("TerminalSheet", CreateTermPage(new TTerminalSheet(MainForm->Panel1)));
    Step("ConsoleSheet");
    ConsoleSheet = PageForm("ConsoleSheet", CreateConsPage(new TConsoleSheet(MainForm->Panel1)));
    CreateEmbeddedForms();
    Step("FileLoad");
    TFileLoad::Init();
    TFileLoad::Progress = FormLoadSave;
    Step("SheetLoadSet");
    TSheet::BuildLoadSet();
    Step("ProjectGeneralSettings");
    TProjectGeneralSettings::Init();
    BindConsSettings();
    // A loaded project ticks the box; its handler shows or hides the colours.
    TProjectGeneralSettings::OnCompileState = [](bool on) { MainForm->CheckBoxCompileState->setChecked(on); };
    Step("PortLoaders");
    RegisterPortLoaders();
    Step("DefaultComPort");
    TComPort::NewPort(); // only at start: a new or loaded project has no port
    Step("RefreshList");
    TPMElement::CreateRefreshList();
    Step("GlobalSettings");
    TSettingLoad::Init();
    TGlobalSettings::Init();
    BindGlobalSettings();
    Step("FormulaTables");
    InitFormulaTables();
    Step("ListingsAndLoadSets");
    if (TPropertyEditor::Panel())
        TPMElement::BuildAllListings();
    TPMElement::BuildAllLoadSets();
    Hooks().CreateInstrument = [](const char *className) {
        if (TPMElement::CreateByClassName(className))
            SyncActiveSheet();
    };
    Step("WindowMode");
    InitWindowMode();
    Step("Terminal");
    CreateTerminal();
    Step("FileHandling");
    InitFileHandling();
    Step("CompileState");
    TPMElement::CompileState = true;
    Step("Language");
    Lang = QStringLiteral("nn");
    Step("DefaultFormats");
    Step("FillPortCombo");
    TInterfaceSheet::Instance->FillPortCombo();
    Step("SelectEditPage");
    TabBar->SetTabIndex(1);
    Step("UpdateEditComps");
    SyncActiveSheet();
    Step("InstallSecondInit");
    QTimer::singleShot(0, MainForm, &SecondInit);
}

void SecondInit()
{
    Step("SecondInit");
    SyncActiveSheet();
    Step("FillAbout");
    FormAbout->FillTexts();
    Step("LoadSettings");
    // A missing or unreadable file leaves the defaults; so does one too large, kept aside.
    const bool refused = TSettingLoad::LoadSettings() == TLinesRead::TooLarge;
    ApplyCmdLineLanguage();
    if (refused && TFileLoad::ReportError)
        TFileLoad::ReportError(TSettingLoad::RefusedText());
    Step("ApplyStartOptions");
    TGlobalSettings::Instance()->ApplyStartOptions();
    Step("EvaluateCmdLine");
    Call(Hooks().EvaluateCmdLine);
    Step("AdjustFontSizes");
    Call(Hooks().AdjustFontSizes);
}

void EvaluateCmdLine(const QStringList &params)
{
    TCmdActions a;
    // The start chose the command line's language already (ApplyCmdLineLanguage).
    a.SetLanguage = [](const std::string &code) {
        if (TGlobalSettings::SetLang && Lang.toStdString() != code)
            TGlobalSettings::SetLang(code, true);
    };
    a.Maximize = [] { WindowMode.Maximize(); };
    a.Minimize = [] { WindowMode.Minimize(); };
    a.EnterFullScreen = [] { WindowMode.EnterFullScreen(); };
    a.EnterFullWindow = [] { WindowMode.EnterFullWindow(); };
    a.OpenProject = [](const std::string &name) { FileHandling->OpenNamed(name); };
    a.Report = [](const QString &text) { TFileHandling::ShowError(text); };
    a.SelectRunPage = [] { TabBar->SetTabIndex(0); };
    a.Connect = [] { HubConnect(); };
    a.HideToTray = [] { WindowMode.HideToTray(); };
    a.TrayMode = [] { return WindowMode.TrayMode; };
    a.CurrentFolder = [] { return QDir::currentPath(); };
    TCmdArgs::Evaluate(params, a);
}

void CloseProgram()
{
    HubDisconnect();
    if (EmbeddedFormManager) {
        EmbeddedFormManager->FormCloseQuery(); // a waiting dialog ends as cancelled
        EmbeddedFormManager->Close();
    }
    TSettingLoad::SaveSettings();
}

void DeInit()
{
    TLanguage::SetQtLanguage(QStringLiteral("en"));
    TPMPort::FreeAllPorts();
    TEditPanel::DoneEditMode();
    TPropertyEditor::EEDone(); // frees every listing
    TGlobalSettings::SelectRunPage = nullptr;
    TGlobalSettings::NewProject = nullptr;
    TFileLoad::Progress = nullptr;
    TFileLoad::ReportError = nullptr;
    TProjectGeneralSettings::OnCompileState = nullptr;
    TPMTrayIcon::MainWindow = {};
    WindowMode = TWindowMode();
    delete FileHandling; // its dialogs belong to the run sheet
    FileHandling = nullptr;
    delete Terminal;
    Terminal = nullptr;
    ResetCommHooks();
    FreeTermPage();
    FreeConsPage();
    TPMElement::RefreshList.clear();
    RunView.SlowTimer = RunView.FastTimer = nullptr; // owned by the run sheet
    delete FormAboutItem;
    delete FormGlobalSettingsItem;
    delete FormLoadSaveItem;
    delete SheetSelect;
    delete CopyPaste;
    CopyPaste = nullptr;
    TEditPanel::HideChannelTable = nullptr;
    delete ChannelTable; // its rows and titles belong to the main form
    ChannelTable = nullptr;
    delete MainForm; // owns every window and control of the shell
    MainForm = nullptr;
    RunSheet = nullptr;
    TabBar = nullptr;
    SheetSelect = nullptr;
    InterfaceSheet = TerminalSheet = ConsoleSheet = nullptr;
    EmbeddedFormManager = nullptr;
    FormAbout = nullptr;
    FormAboutItem = nullptr;
    FormGlobalSettings = nullptr;
    FormGlobalSettingsItem = nullptr;
    FormLoadSave = nullptr;
    FormLoadSaveItem = nullptr;
}
