#include "uCmdArgs.h"

#include "uFileHandling.h"
#include "uGraphicTools.h"
#include "uLangStrings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

TWindowMode WindowMode;

namespace ucmdargs {
const TResString scmdnoproject("ucmdargs.scmdnoproject",
    "\"%1\" wurde nicht geöffnet: Der Name einer Projektdatei endet auf \".pelm\".");
const TResString scmdoneproject("ucmdargs.scmdoneproject",
    "\"%1\" wurde nicht geöffnet: Es wird nur ein Projekt geöffnet, \"%2\".");
} // namespace ucmdargs

namespace {

QString FoldAZ(const QString &S)
{
    QString R = S;
    for (QChar &C : R)
        if (C >= QLatin1Char('A') && C <= QLatin1Char('Z'))
            C = QChar(C.unicode() + ('a' - 'A'));
    return R;
}

// The language options in the order they are tested, so the last one present wins.
constexpr const char *LanguageCodes[] = {"de", "en", "zh"};

QString LanguageOption(const char *Code)
{
    return QStringLiteral("-lang=") + QLatin1String(Code);
}

void Run(const std::function<void()> &F)
{
    if (F)
        F();
}

// A bare name lies in the working folder.
void LoadNamedProject(const QString &Param, const TCmdActions &Do)
{
    std::string Name = Param.toStdString();
    if (TFileHandling::ExtractPath(Name).empty()) {
        std::string Folder = Do.CurrentFolder ? Do.CurrentFolder().toStdString() : std::string();
        if (Folder.empty() || Folder.back() != '/')
            Folder += '/';
        Name = Folder + Name;
    }
    if (Do.OpenProject)
        Do.OpenProject(Name);
}

// A project file's name ends in ".pelm", written in any case.
bool NamesProject(const QString &Param)
{
    return Param.endsWith(QStringLiteral(".pelm"), Qt::CaseInsensitive);
}

// The project is the first parameter that is no option and names one,
// wherever it stands. Every other parameter that is no option is not
// opened, and the user is told why; an empty one says nothing.
void OpenTheProject(const QStringList &Params, const TCmdActions &Do)
{
    QString Project;
    QStringList NotOpened;
    for (const QString &P : Params) {
        if (P.isEmpty() || P.startsWith(QLatin1Char('-')))
            continue;
        if (Project.isEmpty() && NamesProject(P))
            Project = P;
        else if (NamesProject(P))
            NotOpened << ucmdargs::scmdoneproject.Text().arg(Isolated(P), Isolated(Project));
        else
            NotOpened << ucmdargs::scmdnoproject.Text().arg(Isolated(P));
    }
    if (!Project.isEmpty())
        LoadNamedProject(Project, Do);
    if (!NotOpened.isEmpty() && Do.Report)
        Do.Report(NotOpened.join(u'\n'));
}

} // namespace

QString TCmdArgs::Language(const QStringList &Params)
{
    QString Chosen;
    for (const char *Code : LanguageCodes)
        if (ParamExists(Params, LanguageOption(Code)))
            Chosen = QLatin1String(Code);
    return Chosen;
}

bool TCmdArgs::ParamExists(const QStringList &Params, const QString &Option)
{
    for (const QString &P : Params)
        if (FoldAZ(P).startsWith(Option))
            return true;
    return false;
}

// The run-page options act whatever the first parameter is, like every other
// option, which is found at any position.
void TCmdArgs::Evaluate(const QStringList &Params, const TCmdActions &Do)
{
    if (Params.isEmpty())
        return;
    for (const char *Code : LanguageCodes)
        if (ParamExists(Params, LanguageOption(Code)) && Do.SetLanguage)
            Do.SetLanguage(Code);
    if (ParamExists(Params, QStringLiteral("-windowmaximized")))
        Run(Do.Maximize);
    if (ParamExists(Params, QStringLiteral("-windowminimized")))
        Run(Do.Minimize);
    if (ParamExists(Params, QStringLiteral("-fullscreen")))
        Run(Do.EnterFullScreen);
    if (ParamExists(Params, QStringLiteral("-fullwindow")))
        Run(Do.EnterFullWindow);
    OpenTheProject(Params, Do);
    if (ParamExists(Params, QStringLiteral("-windowminimized"))) {
        Run(Do.SelectRunPage);
        if (Do.TrayMode && Do.TrayMode())
            Run(Do.HideToTray);
    }
    if (ParamExists(Params, QStringLiteral("-runmode")))
        Run(Do.SelectRunPage);
    if (ParamExists(Params, QStringLiteral("-connect"))) {
        Run(Do.SelectRunPage);
        Run(Do.Connect);
    }
}

// ---- window modes ----

namespace {

// In tray mode a minimised window leaves the task bar: it hides, and the tray
// icon brings it back.
class TMinimizeToTray : public QObject {
public:
    TMinimizeToTray(QWidget *Form, TWindowMode *Modes) : QObject(Form), FModes(Modes) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *E) override
    {
        auto *Form = static_cast<QWidget *>(parent());
        if (Watched == Form && E->type() == QEvent::WindowStateChange && FModes->TrayMode
            && Form->isMinimized())
            QTimer::singleShot(0, Form, [this] { FModes->HideToTray(); });
        return false;
    }

private:
    TWindowMode *FModes;
};

} // namespace

void TWindowMode::Init(QWidget *Form)
{
    FForm = Form;
    TrayMode = false;
    if (Form)
        Form->installEventFilter(new TMinimizeToTray(Form, this));
}

QWidget *TWindowMode::Part(const char *Name) const
{
    return FForm ? FForm->findChild<QWidget *>(QLatin1String(Name)) : nullptr;
}

void TWindowMode::HideRibbon()
{
    QWidget *Menue = Part("Menue"), *Panel1 = Part("Panel1");
    if (Menue)
        Menue->hide();
    if (Panel1)
        Panel1->setGeometry(Panel1->x(), 0, Panel1->width(), FForm->height());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWindowMode::ShowRibbon()
{
    QWidget *Menue = Part("Menue"), *Panel1 = Part("Panel1");
    if (!Menue || !Panel1)
        return;
    Menue->show();
    Panel1->setGeometry(Panel1->x(), Menue->height(), Panel1->width(), FForm->height() - Menue->height());
}

void TWindowMode::MoveAliveTo(QWidget *Bar)
{
    if (QWidget *Alive = Part("Alive"); Alive && Bar) {
        Alive->setParent(Bar);
        Alive->move(22, 2);
        Alive->show();
    }
}

void TWindowMode::MoveAliveBack()
{
    QWidget *Alive = Part("Alive"), *Menue = Part("Menue");
    if (!Alive || !Menue)
        return;
    const bool Shown = Alive->isVisible();
    Alive->setParent(Menue);
    Alive->move(Menue->width() - 36, 6);
    Alive->setVisible(Shown);
}

// The floating bar at the top, with the alive lamp in it.
void TWindowMode::ShowFullBar(const char *Name)
{
    QWidget *Bar = Part(Name);
    if (Bar) {
        Bar->move(Bar->x(), 0);
        Bar->show();
        Bar->raise();
    }
    MoveAliveTo(Bar);
}

void TWindowMode::EnterFullWindow()
{
    if (Mode != 0 || !FForm)
        return;
    Mode = 1;
    HideRibbon();
    ShowFullBar("FullWindowMenu");
}

void TWindowMode::LeaveFullWindow()
{
    if (Mode == 0 || !FForm)
        return;
    Mode = 0;
    ShowRibbon();
    if (QWidget *Bar = Part("FullWindowMenu"))
        Bar->hide();
    MoveAliveBack();
}

void TWindowMode::EnterFullScreen()
{
    if (TrayMode || Mode != 0 || !FForm)
        return;
    Mode = 2;
    HideRibbon();
    SwitchBorder();
    ShowFullBar("FullScreenMenu");
}

void TWindowMode::LeaveFullScreen()
{
    if (Mode == 0 || !FForm)
        return;
    Mode = 0;
    SwitchBorder();
    ShowRibbon();
    if (QWidget *Bar = Part("FullScreenMenu"))
        Bar->hide();
    MoveAliveBack();
}

// With a border: remember state and bounds and cover the monitor; without:
// return to maximised or to the exact bounds.
void TWindowMode::SwitchBorder()
{
    const bool Bordered = !(FForm->windowFlags() & Qt::FramelessWindowHint);
    if (Bordered) {
        SavedState = FForm->windowState();
        SavedBounds = FForm->geometry();
        FForm->setWindowFlag(Qt::FramelessWindowHint, true);
        QScreen *S = FForm->screen() ? FForm->screen() : QGuiApplication::primaryScreen();
        FForm->setWindowState(Qt::WindowNoState);
        if (S)
            FForm->setGeometry(S->geometry());
    } else {
        FForm->setWindowFlag(Qt::FramelessWindowHint, false);
        if (SavedState & Qt::WindowMaximized)
            FForm->setWindowState(Qt::WindowMaximized);
        else
            FForm->setGeometry(SavedBounds);
    }
    FForm->show();
}

void TWindowMode::Maximize()
{
    if (FForm)
        FForm->setWindowState(FForm->windowState() | Qt::WindowMaximized);
}

void TWindowMode::Minimize()
{
    if (FForm)
        FForm->showMinimized();
}

bool TWindowMode::HasTray() const
{
    return TrayAvailable ? TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

// A tool window has no task-bar entry. Qt takes its quit-on-close away for
// good, so closing the window would no longer end the program: it is given back.
void TWindowMode::SetInTaskBar(bool Shown)
{
    if (!FForm || FForm->windowFlags().testFlag(Qt::Tool) != Shown)
        return;
    const bool Visible = FForm->isVisible();
    FForm->setWindowFlag(Qt::Tool, !Shown);
    FForm->setAttribute(Qt::WA_QuitOnClose, true);
    FForm->setVisible(Visible);
}

void TWindowMode::TrayModeOn()
{
    TrayMode = true;
    if (HasTray())
        SetInTaskBar(false);
}

void TWindowMode::TrayModeOff()
{
    TrayMode = false;
    SetInTaskBar(true);
}

// A window manager forgets the state of a window that hides, and the window
// then reads as normal: the state it had goes with it to the tray.
void TWindowMode::HideToTray()
{
    if (!FForm || !HasTray())
        return;
    FTrayState = FForm->windowState() & ~Qt::WindowMinimized;
    FForm->setWindowState(FTrayState);
    SetInTaskBar(false);
    FForm->hide();
}

// A hidden window that closes is not the last one to close: the program is
// ended here.
void TWindowMode::CloseWindow()
{
    if (FForm && FForm->close())
        QCoreApplication::quit();
}

// Only the minimised state goes: a window maximised before it went to the
// tray, or clicked back while maximised, stays maximised.
void TWindowMode::RestoreFromTray()
{
    if (!TrayMode || !FForm)
        return;
    FForm->setWindowState(FForm->isHidden() ? FTrayState : FForm->windowState() & ~Qt::WindowMinimized);
    FForm->show();
    FForm->raise();
    FForm->activateWindow();
}
