/*
 * Builds the main window's layout and wires its buttons. The top strip holds the file icons, the
 * connection-state box, the alive lamp, the extras button and a stack of five ribbon pages; below
 * it lie the page area and the hidden property and channel panels. Every control is named after
 * its form-text component, so its starting text comes from kTexts through Text(), and a later
 * language switch can find it. TRibbonPage places each page's controls left to right in captioned
 * groups. Clicks go to Hooks() entries or to the hub's connect, send and parse functions.
 */
#include "uMain.h"

#include "EmbeddedModalForm.h"
#include "IconButton.h"
#include "uAbout.h"
#include "uGraphicTools.h"
#include "uGlobalSettingsForm.h"
#include "uHubLink.h"
#include "uIcons.h"
#include "uInit.h"
#include "uLangStrings.h"
#include "uComPort.h"
#include "uEditMode.h"
#include "uMemFunctions.h"
#include "uPropertyEditor.h"
#include "uSheetBckgnd.h"
#include "uUDPPort.h"
#include "uURLPort.h"
#include "uPMControls.h"
#include "uRibbonButton.h"
#include "uSendAnim.h"
#include "uSheet.h"
#include "uShellHooks.h"
#include "uTabBar.h"
#include "uWidgetTools.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>

namespace {

// The form's German captions and hints, keyed "tmainform.<component>.<property>".
const TResString kTexts[] = {
    {"tmainform.iconbuttonneu.hint", "Neu"},
    {"tmainform.iconbuttonoeffnen.hint", "Öffnen"},
    {"tmainform.iconbuttonsaveas.hint", "Speichern unter..."},
    {"tmainform.iconbuttonsave.hint", "Speichern"},
    {"tmainform.iconbuttonextras.hint", "Extras"},
    // the full-window and full-screen bars: connect and disconnect as on the ribbon
    {"tmainform.buttonfwconnect.hint", "Verbinden"},
    {"tmainform.buttonfwdisconnect.hint", "Trennen"},
    {"tmainform.buttonstopfullwindow.hint", "Vollfenster beenden"},
    {"tmainform.buttonfsconnect.hint", "Verbinden"},
    {"tmainform.buttonfsdisconnect.hint", "Trennen"},
    {"tmainform.buttonstopfullscreen.hint", "Vollbild beenden"},
    {"tmainform.buttonfsclose.hint", "Pelmora beenden"},
    {"tmainform.statuslabel.caption", "Getrennt"},
    // run page
    {"tmainform.labelrunport.caption", "Schnittstelle"},
    {"tmainform.buttonconnect.caption", "Verbinden"},
    {"tmainform.buttondisconnect.caption", "Trennen"},
    {"tmainform.labelruninstruments.caption", "Instrumente"},
    {"tmainform.buttonvalreset.caption", "Werte löschen"},
    {"tmainform.labelrunmanual.caption", "Manuelle Befehle"},
    {"tmainform.labelrecv.caption", "Eingang"},
    {"tmainform.labelsend.caption", "Ausgang"},
    {"tmainform.labelrundisplay.caption", "Anzeige"},
    {"tmainform.checkboxcompilestate.caption", "Kompilierstatus"},
    {"tmainform.labelrunview.caption", "Ansicht"},
    {"tmainform.buttonfullwindow.caption", "Vollfenster"},
    {"tmainform.buttonfullscreen.caption", "Vollbild"},
    {"tmainform.labelrunmessages.caption", "Meldungen"},
    {"tmainform.labelnotifyrecvloss.caption", "Paketverlust (Empfang)"},
    {"tmainform.labelnotifysendloss.caption", "Paketverlust (Senden)"},
    {"tmainform.labelnotifyrecordloss.caption", "Zeilenverlust (Rekorder)"},
    {"tmainform.labelnotifyconnlost.caption", "Verbindungsabbruch"},
    // edit page
    {"tmainform.labeleditedit.caption", "Bearbeiten"},
    {"tmainform.buttondelete.caption", "Entfernen"},
    {"tmainform.labeleditadd.caption", "Instrumente Hinzufügen"},
    {"tmainform.buttoninstad.caption", "Analog/Digital"},
    {"tmainform.buttoninstchart.caption", "Diagramme"},
    {"tmainform.buttoninsttext.caption", "Textinstrumente"},
    {"tmainform.buttoninstswitches.caption", "Schaltinstrumente"},
    {"tmainform.buttoninstopt.caption", "Optisch/Akustisch"},
    {"tmainform.buttoninstext.caption", "Erweiterte Instr."},
    {"tmainform.buttoninstbmp.caption", "Bitmap-Instr."},
    {"tmainform.labeledittools.caption", "Hilfsmittel"},
    {"tmainform.buttonkanalliste.caption", "Kanalliste"},
    {"tmainform.buttonhintergrund.caption", "Hintergrund"},
    // console page
    {"tmainform.labelconsaction.caption", "Aktion"},
    {"tmainform.checkboxconsactive.caption", "Konsole aktiv"},
    {"tmainform.buttonclear1.caption", "Anzeige Löschen"},
    {"tmainform.labelconsport.caption", "Schnittstelle"},
    {"tmainform.buttonconnect2.caption", "Verbinden"},
    {"tmainform.buttondisconnect2.caption", "Trennen"},
    {"tmainform.labelconsoptions.caption", "Optionen"},
    {"tmainform.labelconsfont.caption", "Schriftart"},
    {"tmainform.checkboxconsrec.caption", "Dateiaufzeichnung"},
    {"tmainform.labelconshelp.caption", "Hilfe"},
    // terminal page
    {"tmainform.labeltermaction.caption", "Aktion"},
    {"tmainform.checkbox1.caption", "Terminal aktiv"},
    {"tmainform.buttonclear.caption", "Anzeige Löschen"},
    {"tmainform.labeltermport.caption", "Schnittstelle"},
    {"tmainform.buttonconnect3.caption", "Verbinden"},
    {"tmainform.buttondisconnect3.caption", "Trennen"},
    {"tmainform.labeltermchoice.caption", "Auswahl"},
    {"tmainform.labeltermportchoice.caption", "Terminalschnittstelle:"},
    {"tmainform.labeltermhelp.caption", "Hilfe"},
    // ports page
    {"tmainform.labelinterfedit.caption", "Bearbeiten"},
    {"tmainform.bitbtnentf.caption", "Entfernen"},
    {"tmainform.labelinterfadd.caption", "Schnittstelle Hinzufügen"},
    {"tmainform.bitbtncom.caption", "Serielle"},
    {"tmainform.bitbtnudp.caption", "UDP-Verbindung"},
    {"tmainform.bitbtnurl.caption", "URL-Anfrage"},
    {"tmainform.labelinterftools.caption", "Hilfsmittel"},
    {"tmainform.buttontest.caption", "Verbindungstest"},
    {"tmainform.labelinterfhelp.caption", "Hilfe"},
    // menus
    {"tmainform.menuitem_pmnumeric.caption", "Numerische Anzeige"},
    {"tmainform.menuitem_pmnumericout.caption", "Numerische Ausgabe"},
    {"tmainform.menuitem_pmanalog.caption", "Analoganzeige/-schieber"},
    {"tmainform.menuitem_pmbargraph.caption", "Balkenanzeige"},
    {"tmainform.menuitem_pmtimechart.caption", "Zeitdiagramm"},
    {"tmainform.menuitem_pmxychart.caption", "XY-Diagramm"},
    {"tmainform.menuitem_pmremotelabel.caption", "Fernanzeige"},
    {"tmainform.menuitem_pmstringsend.caption", "Zeichenausgabe"},
    {"tmainform.menuitem_pmbutton.caption", "Taster"},
    {"tmainform.menuitem_pmswitch.caption", "Schaltleiste"},
    {"tmainform.menuitem_pmled.caption", "LED-Anzeige"},
    {"tmainform.menuitem_pmblinkled.caption", "Blink-LED"},
    {"tmainform.menuitem_pmmultiled.caption", "LED-Leiste"},
    {"tmainform.menuitem_pmpicture.caption", "Bildanzeige"},
    {"tmainform.menuitem_pmbeep.caption", "Tongeber"},
    {"tmainform.menuitem_pminout.caption", "E/A-Kanal"},
    {"tmainform.menuitem_pmfilerec.caption", "Dateirekorder"},
    {"tmainform.menuitem_pmclock.caption", "Getaktete Ausgabe"},
    {"tmainform.menuitem_pmlut.caption", "Lookup-Tabelle"},
    {"tmainform.menuitem_pmtrayicon.caption", "Taskleistensymbol"},
    {"tmainform.menuitem_pmbmpbutton.caption", "Taster"},
    {"tmainform.menuitem_pmbmpswitch.caption", "Schalter"},
    {"tmainform.menuitem_pmbmpslider.caption", "Schieberegler"},
    {"tmainform.menuitem_lang.caption", "Sprache"},
    {"tmainform.menuitem_de.caption", "Deutsch"},
    {"tmainform.menuitem_en.caption", "English"},
    {"tmainform.menuitem_zh.caption", "中文"},
    {"tmainform.menuitem_settings.caption", "Einstellungen"},
    {"tmainform.menuitem_about.caption", "Über Pelmora"},
};

namespace uterminal {
// These three texts, in this order, are what ShowState picks for states 0, 1 and 2 and what
// FitStatusBox measures.
const TResString sterdiscon("uterminal.sterdiscon", "Getrennt");
const TResString sterconnecting("uterminal.sterconnecting", "Verbinden...");
const TResString sterconnec("uterminal.sterconnec", "Verbunden");
} // namespace uterminal

// The connection state's texts: disconnected, connecting, connected.
const TResString *const kStateTexts[] = {&uterminal::sterdiscon, &uterminal::sterconnecting,
                                         &uterminal::sterconnec};

// Looks up the German text of a main-form component by its component name. The property defaults
// to "caption"; pass "hint" for tooltips.
QString Text(const char *component, const char *property = "caption")
{
    return FormText(QStringLiteral("TMainForm"), QString::fromLatin1(component),
                    QString::fromLatin1(property));
}

QPixmap Icon(const char *name, int size = 24)
{
    return ShellIcon(name, size);
}

// Sets the object name that the translation keys use, and returns the same pointer so it can wrap
// a new expression.
template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QWidget *Plain(QWidget *parent, const char *name)
{
    return Named(new QWidget(parent), name);
}

void Fill(QWidget *w, const QColor &c)
{
    FillBackground(w, c);
}

const QColor kRibbonColor = ToQColor(0xF7F5F4);
// Matches the width the constructor gives the form; HelpMemo stretches to it.
const int kDesignWidth = 974;
// The connection state's box as designed, and the room its text keeps to its edges.
const int kStatusBoxWidth = 100;
// The space kept on each side of the state text, and between the tabs and the state box in
// FitMinimumWidth.
const int kStatusPadding = 8;

// A point smaller than the window's font, so that the edit page's nine buttons fit
// the designed width.
QFont RibbonFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}
// Group captions sit at y 70, just below the large buttons, which span y 4 to 68.
const int kGroupCaptionTop = 70;

// Lays out one ribbon page from left to right in groups, each with its small grey caption
// under its controls and a thin line after it.
class TRibbonPage
{
public:
    // FX is the running right edge where the next control goes; FLeft is where the current group
    // began.
    explicit TRibbonPage(QWidget *page) : FPage(page) {}

    // Call before a group's controls; End closes the group.
    void Begin() { FLeft = FX; }
    // With a group starting at 6 and one 80-wide large button, FX is 88. End makes it 92, gives
    // the caption x 6 and width 86, draws the line at x 92, and leaves FX at 97 for the next
    // group.
    void End(const char *captionName)
    {
        FX += 4;
        auto *caption = Named(new QLabel(Text(captionName), FPage), captionName);
        caption->setAlignment(Qt::AlignCenter);
        QFont f = RibbonFont();
        f.setPointSize(8);
        caption->setFont(f);
        QPalette pal = caption->palette();
        pal.setColor(QPalette::WindowText, ToQColor(0x707070));
        caption->setPalette(pal);
        caption->setGeometry(FLeft, kGroupCaptionTop, FX - FLeft, 16);
        auto *line = new QWidget(FPage);
        Fill(line, ToQColor(0xD5D5D5));
        line->setGeometry(FX, 6, 1, 78);
        FX += 5;
    }

    // A tall button: picture above, caption below.
    TRibbonButton *Large(const char *name, const char *icon, int width = 80)
    {
        auto *b = Button(name, icon, 32);
        // A caption wider than the given width widens the button to its text plus 12.
        width = std::max(width, TextWidth(b) + 12);
        b->AlignHorz = false;
        b->PicTop = 6;
        b->TextTop = 44;
        b->setGeometry(FX, 4, width, 64);
        // The 2 pixels keep buttons in a group apart.
        FX += width + 2;
        return b;
    }

    // Two short buttons one above the other: picture left, caption right.
    std::pair<TRibbonButton *, TRibbonButton *> Pair(const char *upper, const char *upperIcon,
                                                     const char *lower, const char *lowerIcon,
                                                     int width = 124)
    {
        // Both buttons share one x, at y 4 and 37. Their width is raised to fit the wider caption:
        // a 90-pixel caption needs 32 + 90 + 10 = 132, more than the default 124, so both become
        // 132 wide.
        auto *a = Small(upper, upperIcon, FX, 4, width);
        auto *b = Small(lower, lowerIcon, FX, 37, width);
        width = std::max({width, a->TextLeft + TextWidth(a) + 10, b->TextLeft + TextWidth(b) + 10});
        a->resize(width, a->height());
        b->resize(width, b->height());
        FX += width + 2;
        return {a, b};
    }

    // Does not move FX. Pair advances it, or the caller passes the button to Place, which moves it
    // to its spot in the group.
    TRibbonButton *Small(const char *name, const char *icon, int x, int y, int width)
    {
        auto *b = Button(name, icon);
        b->PicLeft = 4;
        b->PicTop = 3;
        b->TextLeft = 32;
        b->setGeometry(x, y, width, 31);
        return b;
    }

    // A widget placed by the caller inside the current group; the group grows to hold it.
    template <class T> T *Place(T *w, int x, int y, int width, int height)
    {
        // x is relative to the group's left edge. FX only grows, to 2 pixels past the widget, so
        // widgets placed out of order still fit the group.
        w->setGeometry(FLeft + x, y, width, height);
        FX = std::max(FX, FLeft + x + width + 2);
        return w;
    }

    QWidget *Page() const { return FPage; }
    int Left() const { return FLeft; }
    int X() const { return FX; }

private:
    // Measured in the ribbon's font, which the buttons keep whatever the window's font.
    static int TextWidth(const TRibbonButton *b)
    {
        // Uses RibbonFont instead of the button's own font, so widths match the font the buttons
        // draw with.
        return QFontMetrics(RibbonFont()).horizontalAdvance(b->Caption());
    }

    TRibbonButton *Button(const char *name, const char *icon, int iconSize = 24)
    {
        auto *b = Named(new TRibbonButton(FPage), name);
        b->SetCaption(Text(name));
        b->SetPicture(Icon(icon, iconSize));
        return b;
    }

    QWidget *FPage;
    // Both counters start 6 pixels from the page's left edge.
    int FX = 6;
    int FLeft = 6;
};

// The connect and disconnect buttons of the run, console and terminal pages.
std::pair<TRibbonButton *, TRibbonButton *> ConnectGroup(TRibbonPage &r, const char *connectName,
                                                         const char *disconnectName, const char *caption)
{
    r.Begin();
    // Both buttons carry the same HubConnect and HubDisconnect actions on all three pages.
    auto pair = r.Pair(connectName, "connect", disconnectName, "disconnect");
    r.End(caption);
    QObject::connect(pair.first, &TRibbonButton::clicked, [] { HubConnect(); });
    QObject::connect(pair.second, &TRibbonButton::clicked, [] { HubDisconnect(); });
    return pair;
}

// The "active" check box and the clear button of the console and terminal pages.
std::pair<QCheckBox *, TRibbonButton *> ActionGroup(TRibbonPage &r, const char *checkName,
                                                    const char *clearName, const char *caption)
{
    r.Begin();
    // The check box sits at the group's left plus 4, y 6. The clear button is made at 0,0 and then
    // moved by Place to the group's left at y 37.
    auto *check = r.Place(Named(new QCheckBox(Text(checkName), r.Page()), checkName), 4, 6, 140, 26);
    auto *clear = r.Place(r.Small(clearName, "clear", 0, 0, 150), 0, 37, 150, 31);
    r.End(caption);
    return {check, clear};
}

// A frame around a check box whose pen colour tells the state of its page.
TShape *StatusFrameAround(QCheckBox *box, const char *name)
{
    // The frame is placed in the box's parent, 3 pixels wider on each side and 1 taller. It reads
    // the box's geometry, so it must be made after the box has been placed.
    auto *s = Named(new TShape(box->parentWidget()), name);
    s->setGeometry(box->geometry().adjusted(-3, -1, 3, 1));
    s->SetBrushColor(FromQColor(kRibbonColor));
    s->SetPenColor(0xB4B4B4);
    // Keeps the check box drawn above its frame.
    s->stackUnder(box);
    return s;
}

// A help memo takes the rest of its ribbon page: the help texts are long, and the
// page's height is fixed.
QPlainTextEdit *HelpMemo(TRibbonPage &r, const char *name)
{
    auto *m = Named(new QPlainTextEdit(r.Page()), name);
    // Disabled, so the help can be read but not edited or focused.
    m->setEnabled(false);
    m->setFrameShape(QFrame::NoFrame);
    QFont f = m->font();
    f.setPointSize(8);
    m->setFont(f);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Fill(m, kRibbonColor);
    // Width runs from the group's left to the design width minus 12, but at least 330. A group
    // starting at 500 gets 462.
    return r.Place(m, 0, 4, std::max(330, kDesignWidth - r.Left() - 12), 64);
}

} // namespace

// ---------------------------------------------------------------------------------------

QFont TMainForm::MainFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 10);
}

TMainForm::TMainForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    resize(974, 509); // the designed size; the anchors below keep to it
    // FillHelpMemos runs last because it fills memos that the page builders create.
    BuildPageArea();
    BuildTopStrip();
    BuildPageRun();
    BuildPageEdit();
    BuildPageConsole();
    BuildPageTerm();
    BuildPageInterface();
    BuildFullBars();
    BuildExtrasMenu();
    FillHelpMemos();
}

void TMainForm::BuildTopStrip()
{
    Menue = Plain(this, "Menue");
    Menue->setGeometry(0, 0, 974, 120);
    Fill(Menue, Qt::white);
    Anchor(Menue, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    // The capture-less lambdas in the table below convert to plain function pointers.
    struct TFileIcon { TIconButton **field; const char *name, *icon; void (*handler)(); };
    const TFileIcon icons[] = {
        {&IconButtonNeu, "IconButtonNeu", "new", [] { Call(Hooks().NewProject); }},
        {&IconButtonOeffnen, "IconButtonOeffnen", "open", [] { Call(Hooks().Open); }},
        {&IconButtonSaveAs, "IconButtonSaveAs", "saveas", [] { Call(Hooks().SaveAs); }},
        {&IconButtonSave, "IconButtonSave", "save", [] { Call(Hooks().Save); }},
    };
    // The four icons are 29 pixels wide at steps of 30: x 0, 30, 60 and 90.
    int x = 0;
    for (const TFileIcon &i : icons) {
        auto *b = Named(new TIconButton(Menue), i.name);
        b->setGeometry(x, 0, 29, 29);
        b->SetPicture(Icon(i.icon, 54));
        SetPlainToolTip(b, Text(i.name, "hint"));
        b->SetColor(Qt::white);
        connect(b, &TIconButton::clicked, this, i.handler);
        *i.field = b;
        x += 30;
    }

    ConnectStatus3 = Named(new TShape(Menue), "ConnectStatus3");
    // The box starts at 974 - 29 - 112 = 833 and is 100 wide, ending at 933, left of the alive
    // lamp at 938 and the extras button at 945.
    ConnectStatus3->setGeometry(974 - 29 - 112, 4, kStatusBoxWidth, 22);
    ConnectStatus3->SetPenColor(0x808080);
    Anchor(ConnectStatus3, Qt::RightEdge | Qt::TopEdge);
    StatusLabel = Named(new QLabel(Text("StatusLabel"), ConnectStatus3), "StatusLabel");
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setGeometry(0, 0, kStatusBoxWidth, 22);
    StatusLabel->installEventFilter(this); // its font decides the box's width

    Alive = Plain(Menue, "Alive");
    // The lamp shows only in the connected state (see ShowState).
    Alive->setGeometry(974 - 36, 6, 4, 4);
    Fill(Alive, Qt::white);
    Alive->hide();
    Anchor(Alive, Qt::RightEdge | Qt::TopEdge);

    IconButtonExtras = Named(new TIconButton(Menue), "IconButtonExtras");
    IconButtonExtras->setGeometry(974 - 29, 0, 29, 29);
    IconButtonExtras->SetPicture(Icon("extras", 54));
    SetPlainToolTip(IconButtonExtras, Text("IconButtonExtras", "hint"));
    IconButtonExtras->SetColor(Qt::white);
    Anchor(IconButtonExtras, Qt::RightEdge | Qt::TopEdge);
    connect(IconButtonExtras, &TIconButton::clicked, this, [this] {
        // below the button's right corner, two pixels down
        Popup_Extras->popup(IconButtonExtras->mapToGlobal(
            QPoint(IconButtonExtras->width(), IconButtonExtras->height() + 2)));
    });

    MenueBar = Named(new QStackedWidget(Menue), "MenueBar");
    MenueBar->setGeometry(0, 30, 974, 90);
    MenueBar->setFont(RibbonFont());
    Anchor(MenueBar, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    // The pages are added in stack order 0 to 4, the same order as the tab captions in the
    // language update.
    for (auto [field, name] : {std::pair{&PageRun, "PageRun"}, {&PageEdit, "PageEdit"},
                               {&PageConsole, "PageConsole"}, {&PageTerm, "PageTerm"},
                               {&PageInterface, "PageInterface"}}) {
        *field = Plain(MenueBar, name);
        Fill(*field, kRibbonColor);
        MenueBar->addWidget(*field);
    }
    // Sets the grey state with its text before the box is fitted to its texts. FitMinimumWidth
    // does nothing yet if the tab bar does not exist.
    ShowState(0);
    FitStatusBox();
}

void TMainForm::BuildPageRun()
{
    TRibbonPage r(PageRun);
    std::tie(ButtonConnect, ButtonDisconnect) = ConnectGroup(r, "ButtonConnect", "ButtonDisconnect", "LabelRunPort");

    r.Begin();
    ButtonValReset = r.Large("ButtonValReset", "reset", 100);
    r.End("LabelRunInstruments");

    r.Begin();
    // The manual-commands group: each edit has a 4-pixel strip above it, where the send animation
    // runs, and a send button on its right.
    r.Place(Named(new QLabel(Text("LabelRecv"), PageRun), "LabelRecv"), 0, 10, 62, 24);
    PanelRecvSimu = r.Place(Plain(PageRun, "PanelRecvSimu"), 62, 4, 125, 4);
    EditSimulateRecv = r.Place(Named(new QLineEdit(QStringLiteral("#1F10;"), PageRun), "EditSimulateRecv"), 62, 9, 125, 26);
    // Despite its name this is the receive-simulation send button; it is wired to
    // BitBtnRecvSimuClick below.
    ButtonValReset1 = r.Place(r.Small("ButtonValReset1", "send", 0, 0, 30), 190, 7, 30, 29);
    r.Place(Named(new QLabel(Text("LabelSend"), PageRun), "LabelSend"), 0, 42, 62, 24);
    PanelSendSimu = r.Place(Plain(PageRun, "PanelSendSimu"), 62, 36, 125, 4);
    EditSimulateSend = r.Place(Named(new QLineEdit(QStringLiteral("#25STest;"), PageRun), "EditSimulateSend"), 62, 41, 125, 26);
    ButtonValReset2 = r.Place(r.Small("ButtonValReset2", "send", 0, 0, 30), 190, 39, 30, 29);
    r.End("LabelRunManual");

    r.Begin();
    CheckBoxCompileState = r.Place(Named(new QCheckBox(Text("CheckBoxCompileState"), PageRun), "CheckBoxCompileState"), 4, 20, 140, 26);
    // Set before the toggled handler is connected, so only the box changes here.
    CheckBoxCompileState->setChecked(true);
    r.End("LabelRunDisplay");

    r.Begin();
    std::tie(ButtonFullWindow, ButtonFullScreen) = r.Pair("ButtonFullWindow", "fullwindow", "ButtonFullScreen", "fullscreen", 116);
    r.End("LabelRunView");

    r.Begin();
    int y = 4;
    // The four message labels stack 16 pixels apart at y 4, 20, 36 and 52.
    for (auto [field, name] : {std::pair{&LabelNotifyRecvLoss, "LabelNotifyRecvLoss"},
                               {&LabelNotifySendLoss, "LabelNotifySendLoss"},
                               {&LabelNotifyRecordLoss, "LabelNotifyRecordLoss"},
                               {&LabelNotifyConnLost, "LabelNotifyConnLost"}}) {
        auto *l = r.Place(Named(new QLabel(Text(name), PageRun), name), 4, y, 170, 16);
        QPalette pal = l->palette();
        // Red while enabled, in both active and inactive windows, and grey while disabled. All of
        // them start disabled.
        pal.setColor(QPalette::Active, QPalette::WindowText, Qt::red);
        pal.setColor(QPalette::Inactive, QPalette::WindowText, Qt::red);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(0xB4B4B4));
        l->setPalette(pal);
        l->setEnabled(false);
        *field = l;
        y += 16;
    }
    r.End("LabelRunMessages");

    // Notify receives these labels; ButtonValResetClick later calls Notify.Reset.
    Notify.LabelRecvLoss = LabelNotifyRecvLoss;
    Notify.LabelSendLoss = LabelNotifySendLoss;
    Notify.LabelRecordLoss = LabelNotifyRecordLoss;
    Notify.LabelConnLost = LabelNotifyConnLost;

    connect(ButtonValReset, &TRibbonButton::clicked, this, &TMainForm::ButtonValResetClick);
    connect(ButtonValReset1, &TRibbonButton::clicked, this, &TMainForm::BitBtnRecvSimuClick);
    connect(ButtonValReset2, &TRibbonButton::clicked, this, &TMainForm::BitBtnSendSimuClick);
    // The form's eventFilter sends the frame when Return or Enter is pressed in either edit.
    EditSimulateRecv->installEventFilter(this);
    EditSimulateSend->installEventFilter(this);
    connect(CheckBoxCompileState, &QCheckBox::toggled, this, [](bool on) {
        TPMElement::CompileState = on;
        // Shows or hides the compile state of every element to match.
        on ? TPMElement::ShowCompileStateAll() : TPMElement::HideCompileStateAll();
    });
    connect(ButtonFullWindow, &TRibbonButton::clicked, this, [] { Call(Hooks().EnterFullWindow); });
    connect(ButtonFullScreen, &TRibbonButton::clicked, this, [] { Call(Hooks().EnterFullScreen); });
}

// Each item is named for the translation keys and passes its class name to CreateInstrument, when
// that hook is set. The popup opens 2 pixels below the button; its x and y are mapped from the
// parent, because they are in the parent's coordinates.
QMenu *TMainForm::CategoryMenu(TRibbonButton *button, const char *menuName,
                               std::initializer_list<std::pair<const char *, const char *>> items)
{
    auto *menu = Named(new QMenu(this), menuName);
    for (auto [name, className] : items) {
        QAction *a = menu->addAction(Text(name));
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(TPMElement::KnowsClass(className)); // instruments still missing stay grey
        connect(a, &QAction::triggered, this, [cls = className] {
            if (Hooks().CreateInstrument)
                Hooks().CreateInstrument(cls);
        });
    }
    connect(button, &TRibbonButton::clicked, this, [menu, button] {
        menu->popup(button->parentWidget()->mapToGlobal(
            QPoint(button->x(), button->y() + button->height() + 2)));
    });
    return menu;
}

void TMainForm::BuildPageEdit()
{
    TRibbonPage r(PageEdit);
    r.Begin();
    ButtonDelete = r.Large("ButtonDelete", "delete", 80);
    r.End("LabelEditEdit");

    r.Begin();
    ButtonInstAD = r.Large("ButtonInstAD", "inst_ad", 98);
    ButtonInstChart = r.Large("ButtonInstChart", "inst_chart", 88);
    ButtonInstText = r.Large("ButtonInstText", "inst_text", 104);
    ButtonInstSwitches = r.Large("ButtonInstSwitches", "inst_switch", 118);
    ButtonInstOpt = r.Large("ButtonInstOpt", "inst_opt", 118);
    ButtonInstExt = r.Large("ButtonInstExt", "inst_ext", 104);
    ButtonInstBmp = r.Large("ButtonInstBmp", "inst_bmp", 92);
    r.End("LabelEditAdd");

    r.Begin();
    std::tie(ButtonKanalliste, ButtonHintergrund) = r.Pair("ButtonKanalliste", "channellist", "ButtonHintergrund", "background", 100);
    r.End("LabelEditTools");

    // Deletes the marked elements.
    connect(ButtonDelete, &TRibbonButton::clicked, this, [] { TEditPanel::DeleteMarkedElements(); });
    CategoryMenu(ButtonInstAD, "Popup_AnalogDigital",
                 {{"MenuItem_PMNumeric", "TPMNumericDisp"}, {"MenuItem_PMNumericOut", "TPMNumericOut"},
                  {"MenuItem_PMAnalog", "TPMAnalogDisp"}, {"MenuItem_PMBarGraph", "TPMBargraph"}});
    CategoryMenu(ButtonInstChart, "Popup_Diagramme",
                 {{"MenuItem_PMTimeChart", "TPMTimeChart"}, {"MenuItem_PMXYChart", "TPMXYChart"}});
    CategoryMenu(ButtonInstText, "Popup_Textinstrum",
                 {{"MenuItem_PMRemoteLabel", "TPMRemoteLabel"}, {"MenuItem_PMStringSend", "TPMStringSend"}});
    CategoryMenu(ButtonInstSwitches, "Popup_Schaltinstrum",
                 {{"MenuItem_PMButton", "TPMButton"}, {"MenuItem_PMSwitch", "TPMSwitch"}});
    CategoryMenu(ButtonInstOpt, "Popup_Optische",
                 {{"MenuItem_PMLED", "TPMled"}, {"MenuItem_PMBlinkLED", "TPMBlinkLED"},
                  {"MenuItem_PMMultiLED", "TPMMultiLED"}, {"MenuItem_PMPicture", "TPMPicture"},
                  {"MenuItem_PMBeep", "TPMBeep"}});
    CategoryMenu(ButtonInstExt, "Popup_Erweitert",
                 {{"MenuItem_PMInOut", "TPMInOut"}, {"MenuItem_PMFileRec", "TPMFileRec"},
                  {"MenuItem_PMClock", "TPMClock"}, {"MenuItem_PMLUT", "TPMLUT"},
                  {"MenuItem_PMTRAYICON", "TPMTrayIcon"}});
    CategoryMenu(ButtonInstBmp, "Popup_BmpInstr",
                 {{"MenuItem_PMBmpButton", "TPMBmpButton"}, {"MenuItem_PMBmpSwitch", "TPMBmpSwitch"},
                  {"MenuItem_PMBmpSlider", "TPMBmpSlider"}});
    connect(ButtonKanalliste, &TRibbonButton::clicked, this, [] {
        // The property editor is closed before the channel table is shown.
        TPropertyEditor::Hide();
        Call(Hooks().ShowChannelTable);
    });
    connect(ButtonHintergrund, &TRibbonButton::clicked, this, [] {
        // The channel table is hidden and the property editor closed before the active sheet's
        // background listing is shown. With no active sheet, nothing is shown.
        Call(Hooks().HideChannelTable);
        TPropertyEditor::Hide();
        if (ActiveSheet)
            TPropertyEditor::Show(TSheetBckgnd::BckgndListing, ActiveSheet->Bckgnd.get());
    });
}

void TMainForm::BuildPageConsole()
{
    TRibbonPage r(PageConsole);
    std::tie(CheckBoxConsActive, ButtonClear1) = ActionGroup(r, "CheckBoxConsActive", "ButtonClear1", "LabelConsAction");
    std::tie(ButtonConnect2, ButtonDisconnect2) = ConnectGroup(r, "ButtonConnect2", "ButtonDisconnect2", "LabelConsPort");

    r.Begin();
    r.Place(Named(new QLabel(Text("LabelConsFont"), PageConsole), "LabelConsFont"), 4, 8, 80, 24);
    ConsFontColor = r.Place(Named(new TColorSample(PageConsole), "ConsFontColor"), 112, 8, 22, 22);
    ConsBackColor = r.Place(Named(new TColorSample(PageConsole), "ConsBackColor"), 138, 8, 22, 22);
    ButtonConsFont = r.Place(r.Small("ButtonConsFont", "font", 0, 0, 30), 168, 4, 30, 30);
    CheckBoxConsRec = r.Place(Named(new QCheckBox(Text("CheckBoxConsRec"), PageConsole), "CheckBoxConsRec"), 4, 40, 160, 26);
    ButtonConsFile = r.Place(r.Small("ButtonConsFile", "file", 0, 0, 30), 168, 37, 30, 30);
    r.End("LabelConsOptions");
    // Made after the group is placed, because the frames copy the boxes' final geometry.
    ConsStatusFrame = StatusFrameAround(CheckBoxConsActive, "ConsStatusFrame");
    ConsRecStatusFrame = StatusFrameAround(CheckBoxConsRec, "ConsRecStatusFrame");

    r.Begin();
    MemoHelpCons = HelpMemo(r, "MemoHelpCons");
    r.End("LabelConsHelp");

    // Starts as black text on white.
    ConsFontColor->SetBrushColor(0x000000);
    ConsBackColor->SetBrushColor(0xFFFFFF);
    for (TColorSample *s : {ConsFontColor, ConsBackColor}) {
        s->SetPenColor(0xB4B4B4);
        // The pen colour changes while the pointer is over a sample and goes back when it leaves.
        connect(s, &TColorSample::entered, s, [s] { s->SetPenColor(0xD0A886); });
        connect(s, &TColorSample::left, s, [s] { s->SetPenColor(0xB4B4B4); });
    }
    connect(ConsFontColor, &TColorSample::clicked, this, [] { Call(Hooks().ConsChooseFontColor); });
    connect(ConsBackColor, &TColorSample::clicked, this, [] { Call(Hooks().ConsChooseBackColor); });
    // The new state is passed on only when the hook is set; otherwise the toggle changes just the
    // box.
    connect(CheckBoxConsActive, &QCheckBox::toggled, this, [](bool on) {
        if (Hooks().ConsSetActive)
            Hooks().ConsSetActive(on);
    });
    connect(CheckBoxConsRec, &QCheckBox::toggled, this, [](bool on) {
        if (Hooks().ConsSetRecActive)
            Hooks().ConsSetRecActive(on);
    });
    connect(ButtonClear1, &TRibbonButton::clicked, this, [] { Call(Hooks().ConsClearView); });
    connect(ButtonConsFont, &TRibbonButton::clicked, this, [] { Call(Hooks().ConsChooseFont); });
    connect(ButtonConsFile, &TRibbonButton::clicked, this, [] { Call(Hooks().ConsChooseRecordFile); });
}

void TMainForm::BuildPageTerm()
{
    TRibbonPage r(PageTerm);
    std::tie(CheckBox1, ButtonClear) = ActionGroup(r, "CheckBox1", "ButtonClear", "LabelTermAction");
    std::tie(ButtonConnect3, ButtonDisconnect3) = ConnectGroup(r, "ButtonConnect3", "ButtonDisconnect3", "LabelTermPort");

    r.Begin();
    r.Place(Named(new QLabel(Text("LabelTermPortChoice"), PageTerm), "LabelTermPortChoice"), 4, 6, 190, 24);
    ComboPortChoice = r.Place(Named(new QComboBox(PageTerm), "ComboPortChoice"), 4, 36, 190, 28);
    r.End("LabelTermChoice");
    StatusFrame = StatusFrameAround(CheckBox1, "StatusFrame");

    r.Begin();
    MemoHelpTerm = HelpMemo(r, "MemoHelpTerm");
    r.End("LabelTermHelp");

    // The toggled state is not passed on; ProcessPendingWithoutInput runs first, and then the hook
    // is called.
    connect(CheckBox1, &QCheckBox::toggled, this, [] {
        ProcessPendingWithoutInput();
        Call(Hooks().TermApplyPortChoice);
    });
    connect(ButtonClear, &TRibbonButton::clicked, this, [] { Call(Hooks().TermClear); });
    // Any change of selection, from the user or from code, calls the hook.
    connect(ComboPortChoice, &QComboBox::currentIndexChanged, this, [] { Call(Hooks().TermPortChoiceChange); });
}

void TMainForm::BuildPageInterface()
{
    TRibbonPage r(PageInterface);
    r.Begin();
    BitBtnEntf = r.Large("BitBtnEntf", "delete", 80);
    r.End("LabelInterfEdit");

    r.Begin();
    BitBtnCom = r.Large("BitBtnCom", "serial", 80);
    BitBtnUDP = r.Large("BitBtnUDP", "udp", 112);
    BitBtnURL = r.Large("BitBtnURL", "url", 96);
    r.End("LabelInterfAdd");

    r.Begin();
    ButtonTest = r.Large("ButtonTest", "test", 116);
    r.End("LabelInterfTools");

    r.Begin();
    MemoHelpInterf = HelpMemo(r, "MemoHelpInterf");
    r.End("LabelInterfHelp");

    // Ports are added, removed and tested only while no run is connected.
    auto unlessConnected = [this](TRibbonButton *b, std::function<void()> action) {
        // The action is checked against the hub's state at each click, not when the button is
        // built.
        connect(b, &TRibbonButton::clicked, this, [action] {
            if (!HubConnected())
                action();
        });
    };
    unlessConnected(BitBtnCom, [] { TComPort::NewPort(); });
    unlessConnected(BitBtnUDP, [] { TUDPPort::NewPort(); });
    unlessConnected(BitBtnURL, [] { TURLPort::NewPort(); });
    unlessConnected(BitBtnEntf, [] { Call(Hooks().RemoveSelectedPort); });
    unlessConnected(ButtonTest, [] { TPMPort::TestConnections(); });
}

void TMainForm::BuildPageArea()
{
    // Fills the form below the 120-pixel strip and follows every edge as the window resizes.
    Panel1 = Plain(this, "Panel1");
    Panel1->setGeometry(0, 120, 974, 509 - 120);
    Panel1->setFocusPolicy(Qt::StrongFocus);
    Anchor(Panel1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    PanelProperties = Plain(this, "PanelProperties");
    // Starts at the right edge, 400 wide and hidden.
    PanelProperties->setGeometry(974 - 400, 120, 400, 509 - 120);
    // Left or right is chosen by the property editor, beside the instrument it shows.
    Anchor(PanelProperties, Qt::TopEdge | Qt::BottomEdge);
    PanelProperties->hide();

    PanelChannelArea = Plain(this, "PanelChannelArea");
    // Has the same place as the property panel, but stays on the right.
    PanelChannelArea->setGeometry(PanelProperties->geometry());
    Anchor(PanelChannelArea, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    auto *channelBox = Named(new QScrollArea(PanelChannelArea), "ScrollBox1");
    channelBox->setFrameShape(QFrame::NoFrame);
    // Made without a parent; setWidget gives it to the scroll area, whose content it becomes.
    ChannelRows = Plain(nullptr, "ChannelRows"); // the channel table's rows, grown by the table
    ChannelRows->resize(400, 0);
    channelBox->setWidget(ChannelRows);
    ScrollBox1 = channelBox;
    ScrollBox1->setGeometry(PanelChannelArea->rect());
    Anchor(ScrollBox1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    PanelChannelArea->hide();
}

void TMainForm::BuildFullBars()
{
    struct TBarButton { const char *name, *icon; void (*handler)(TMainForm *); };
    auto bar = [this](const char *name, std::initializer_list<TBarButton> buttons) {
        QWidget *b = Plain(this, name);
        Fill(b, Qt::white);
        // With buttons at x 30, 60, 90 and so on, a bar of three buttons is 120 wide and one of
        // four is 150.
        int x = 30; // the alive lamp sits left of the buttons
        for (const TBarButton &d : buttons) {
            auto *ib = Named(new TIconButton(b), d.name);
            ib->setGeometry(x, 0, 29, 29);
            ib->SetPicture(Icon(d.icon, 54));
            SetPlainToolTip(ib, Text(d.name, "hint"));
            ib->SetColor(Qt::white);
            // The stored function pointer is called with this form.
            connect(ib, &TIconButton::clicked, this, [this, h = d.handler] { h(this); });
            x += 30;
        }
        b->setGeometry(0, 0, x, 29);
        b->hide();
        return b;
    };
    auto connectRun = [](TMainForm *) {
        if (TabBar)
            TabBar->SetTabIndex(0); // does nothing when the run page is shown already
        HubConnect();
    };
    auto disconnectRun = [](TMainForm *) { HubDisconnect(); };
    FullWindowMenu = bar("FullWindowMenu",
                         {{"ButtonFWConnect", "connect", connectRun},
                          {"ButtonFWDisconnect", "disconnect", disconnectRun},
                          {"ButtonStopFullWindow", "leavefull", [](TMainForm *) { Call(Hooks().LeaveFullWindow); }}});
    FullScreenMenu = bar("FullScreenMenu",
                         {{"ButtonFSConnect", "connect", connectRun},
                          {"ButtonFSDisconnect", "disconnect", disconnectRun},
                          {"ButtonStopFullScreen", "leavefull", [](TMainForm *) { Call(Hooks().LeaveFullScreen); }},
                          {"ButtonFSClose", "close", [](TMainForm *f) { f->close(); }}});
}

void TMainForm::BuildExtrasMenu()
{
    Popup_Extras = Named(new QMenu(this), "Popup_Extras");
    QMenu *lang = Popup_Extras->addMenu(Text("MenuItem_Lang"));
    lang->setObjectName(QStringLiteral("MenuItem_Lang"));
    for (auto [name, code] : {std::pair{"MenuItem_de", "de"}, {"MenuItem_en", "en"}, {"MenuItem_zh", "zh"}}) {
        QAction *a = lang->addAction(Text(name));
        a->setObjectName(QString::fromLatin1(name));
        // Each language item passes its two-letter code to the SetLanguage hook, when it is set.
        connect(a, &QAction::triggered, this, [langCode = code] {
            if (Hooks().SetLanguage)
                Hooks().SetLanguage(QString::fromLatin1(langCode));
        });
    }
    QAction *settings = Popup_Extras->addAction(Text("MenuItem_Settings"));
    settings->setObjectName(QStringLiteral("MenuItem_Settings"));
    connect(settings, &QAction::triggered, this, &TMainForm::MenuItem_SettingsClick);
    QAction *about = Popup_Extras->addAction(Text("MenuItem_About"));
    about->setObjectName(QStringLiteral("MenuItem_About"));
    connect(about, &QAction::triggered, this, &TMainForm::MenuItem_AboutClick);
}

// Runs at construction and again after each language change, from the language update.
void TMainForm::FillHelpMemos()
{
    MemoHelpCons->setPlainText(ulangstrings::shelpcons);
    MemoHelpTerm->setPlainText(ulangstrings::shelpterm);
    MemoHelpInterf->setPlainText(ulangstrings::shelpinterf);
}

void TMainForm::ShowState(int state)
{
    // Brush colours for states 0, 1 and 2, in the same order as kStateTexts.
    static const TColor colours[] = {0xC0C0C0, 0x00FFFF, 0x00FF00};
    // Any other value is clamped: -1 shows state 0, 5 shows state 2.
    state = std::clamp(state, 0, 2);
    // Kept so the language update can show the same state again after its texts change.
    FState = state;
    ConnectStatus3->SetBrushColor(colours[state]);
    StatusLabel->setText(*kStateTexts[state]);
    Alive->setVisible(state == 2);
}

// The box keeps its right edge and grows to the left when a state's text in the
// language in force would reach its edges, so that it does not change its size
// from state to state.
void TMainForm::FitStatusBox()
{
    // If the widest state text measures 96 pixels, 96 + 2 × 8 = 112 exceeds 100. The box then
    // starts 112 pixels left of its right edge. It is never narrower than kStatusBoxWidth.
    const QFontMetrics metrics(StatusLabel->font());
    int width = kStatusBoxWidth;
    for (const TResString *t : kStateTexts)
        width = std::max(width, metrics.horizontalAdvance(*t) + 2 * kStatusPadding);
    const QRect box = ConnectStatus3->geometry();
    ConnectStatus3->setGeometry(box.right() + 1 - width, box.y(), width, box.height());
    // The label keeps the box's full width, so its centred text stays centred.
    StatusLabel->resize(width, StatusLabel->height());
    FitMinimumWidth();
}

// So every page can be chosen at every width; the state's box grows with the
// language and the font, and the strip with it.
void TMainForm::FitMinimumWidth()
{
    if (!TabBar)
        return;
    const int tabsEnd = TabBar->x() + TabBar->TabsWidth() + kStatusPadding;
    // The minimum width is the end of the tabs, plus padding, plus everything from the state box's
    // left edge to the window's right edge. At that width the box still clears the tabs.
    setMinimumWidth(tabsEnd + width() - ConnectStatus3->x());
}

void TMainForm::SetAliveColor(bool white)
{
    // Only the colour changes; whether the lamp shows is set by ShowState.
    Fill(Alive, white ? Qt::white : Qt::black);
}

TMainForm::TSimulatedFrame TMainForm::SimulatedFrame(const QString &typed)
{
    TSimulatedFrame f;
    // Only the first 255 units of the typed text are used. The frame runs from the first '#' to
    // the end.
    const QString text = CutToUnits(typed, 255);
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0)
        return f;
    f.found = true;
    // A '/' just before the '#' turns off notify: "/#1F10;" yields frame "#1F10;" with notify
    // false, and "x#1F10;" keeps notify on. Text without '#' returns found false.
    f.notify = !(hash > 0 && text[hash - 1] == u'/');
    f.frame = text.mid(hash);
    return f;
}

void TMainForm::BitBtnRecvSimuClick()
{
    const TSimulatedFrame f = SimulatedFrame(EditSimulateRecv->text());
    // HubParse is called only when a frame was found; the animation shows whether the frame was
    // taken.
    const bool taken = f.found && HubParse(f.frame, f.notify);
    new TAnim(PanelRecvSimu, PanelRecvSimu->width(), 6, taken ? AnimSent : AnimNotCompiled);
    if (!HubConnected())
        HubSlowTick(); // shows the new value at once
}

void TMainForm::BitBtnSendSimuClick()
{
    int kind = AnimNotSent;
    // The frame is sent only while a run is connected, and counts as sent only if HubSend
    // succeeds.
    if (HubConnected() && HubSend(EditSimulateSend->text(), 1))
        kind = AnimSent;
    new TAnim(PanelSendSimu, PanelSendSimu->width(), 6, kind);
}

void TMainForm::ButtonValResetClick()
{
    // Under the receive lock, so that no receive thread computes a formula while its
    // channels and memory functions are reset.
    WithReceiveLock([] {
        HubResetValues();
        for (TPMElement *e : TSheet::AllElements())
            e->Reset();
        TMemFunction::ResetAll();
        // The message labels' state is reset under the same lock.
        Notify.Reset();
    });
}

void TMainForm::MenuItem_AboutClick()
{
    // Ignored while a run is connected or before the About dialog exists.
    if (HubConnected() || !FormAboutItem)
        return;
    FormAboutItem->ShowModal();
}

void TMainForm::MenuItem_SettingsClick()
{
    if (HubConnected() || !FormGlobalSettings || !FormGlobalSettingsItem)
        return;
    // The settings are loaded into the form before it opens, and stored only when ShowModal
    // returns true.
    FormGlobalSettings->LoadFromSettings();
    if (FormGlobalSettingsItem->ShowModal())
        FormGlobalSettings->StoreToSettings();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *e)
{
    // Refits on a font change without returning here; the event is not a key press, so the check
    // below returns false and the label still handles it.
    if (watched == StatusLabel && e->type() == QEvent::FontChange)
        FitStatusBox();
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (watched == EditSimulateRecv)
        BitBtnRecvSimuClick();
    else if (watched == EditSimulateSend)
        BitBtnSendSimuClick();
    else
        return false;
    return true; // the Enter is swallowed
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    // Accepted after CloseProgram, so the window always closes.
    CloseProgram();
    e->accept();
}
