/*
 * Shows each communication port as a row in a scrolling list and lets the user edit the selected
 * port's settings on a page beside it. A row of the matching kind (serial, UDP or URL) is built
 * through the CommHooks.MakePortRow hook, appends itself to PortBoxList and is stacked below the
 * previous row. Clicking a row selects it, makes it ActiveBox and fills the matching Notebook1
 * page from its port. Edits in that page go back into the port through WritablePort, which yields
 * nothing while HubConnected() holds, and then refresh the row's summary. PortBoxList,
 * SelectedBox, ActiveBox and TInterfaceSheet::Instance are shared by rows, hooks and page, so the
 * page must exist before any row is made.
 */
#include "uInterfaceSheet.h"

#include "uAbout.h"
#include "uComPort.h"
#include "uConvert.h"
#include "uGraphicTools.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uLangStrings.h"
#include "uMain.h"
#include "uPMPorts.h"
#include "uShape.h"
#include "uShellHooks.h"
#include "uTrace.h"
#include "uUDPPort.h"
#include "uURLPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <algorithm>
#include <limits>

namespace uinterfacesheet {
// Row titles by port kind; each row's LangUpdate sets its title from these again when the language
// changes.
const TResString spbseriell("uinterfacesheet.spbseriell", "Serielle Schnittstelle");
const TResString spbudp("uinterfacesheet.spbudp", "IP/UDP Socket");
const TResString spburl("uinterfacesheet.spburl", "URL-Anfrage");
// Parity names in the same order as kParityLetters, because FillParityList adds them in this order
// and the list index is used directly as an index into that table.
const TResString sintfparnone("uinterfacesheet.sintfparnone", "Keine");
const TResString sintfpareven("uinterfacesheet.sintfpareven", "Gerade");
const TResString sintfparodd("uinterfacesheet.sintfparodd", "Ungerade");
const TResString sintfparmark("uinterfacesheet.sintfparmark", "Markierung");
const TResString sintfparspace("uinterfacesheet.sintfparspace", "Leerzeichen");
const TResString sintfcomlisthelp("uinterfacesheet.sintfcomlisthelp",
    "Ein Klick auf einen Namen übernimmt ihn als Port. Ein eben angestecktes Gerät erscheint nach "
    "\"Aktualisieren\". Zum Öffnen braucht der Benutzer Lese- und Schreibrecht auf das Gerät, meist "
    "über die Gruppe \"dialout\".");
// Why a port did not connect, on its row; %1 is the system's reason.
const TResString spfnothread("uinterfacesheet.spfnothread", "Das System erstellt keinen Thread (%1)");
// Unlike the other fault texts, spfnourl and spfdevicelost have no %1, so FaultText returns them
// without a reason.
const TResString spfnourl("uinterfacesheet.spfnourl", "Keine URL angegeben");
const TResString spfdevice("uinterfacesheet.spfdevice", "Gerät lässt sich nicht öffnen (%1)");
const TResString spfline("uinterfacesheet.spfline", "Gerät nimmt die Leitungseinstellungen nicht an (%1)");
const TResString spflocal("uinterfacesheet.spflocal", "Eigene Adresse nicht nutzbar (%1)");
const TResString spfremote("uinterfacesheet.spfremote", "Gegenstelle nicht nutzbar (%1)");
const TResString spfnoanswer("uinterfacesheet.spfnoanswer", "Keine Antwort (%1)");
const TResString spfdevicelost("uinterfacesheet.spfdevicelost", "Gerät während des Laufs verloren");
const TResString spfrequest("uinterfacesheet.spfrequest", "Anfrage fehlgeschlagen (%1)");
// Its %1 is filled with the raw reason text, not the isolated one that the other messages get.
const TResString spfstatus("uinterfacesheet.spfstatus", "Anfrage mit Fehlerstatus beantwortet (HTTP %1)");
} // namespace uinterfacesheet

// Every live row in top-to-bottom order; the row constructor appends and the destructor erases,
// and RowTop derives each row's position from this order alone.
std::vector<TPortBox *> PortBoxList;
// The row drawn in the selection colour; it can differ from ActiveBox, because Select sets it even
// when it returns early while the hub is connected.
TPortBox *SelectedBox = nullptr;
// The row whose port the notebook shows and that WritablePort hands out; a row's destructor clears
// it when that row dies.
TPortBox *ActiveBox = nullptr;
// Set by the page constructor and cleared by its destructor; rows and hooks test it before
// touching the page.
TInterfaceSheet *TInterfaceSheet::Instance = nullptr;

namespace {

using namespace uinterfacesheet;

// Captions of the page; the three pages share the texts of their common blocks.
const TResString kFormTexts[] = {
    {"tinterfacesheet.labelcom.caption", "Serielle Schnittstelle"},
    {"tinterfacesheet.labelport.caption", "Port"},
    {"tinterfacesheet.labelbaudrate.caption", "Baudrate"},
    {"tinterfacesheet.labeldatenbit.caption", "Datenbit"},
    {"tinterfacesheet.labelparity.caption", "Parität"},
    {"tinterfacesheet.labelstoppbit.caption", "Stoppbit"},
    {"tinterfacesheet.labeludp.caption", "UDP Socket"},
    {"tinterfacesheet.labellocal.caption", "Eigene Adresse"},
    {"tinterfacesheet.labelip.caption", "IP-Adresse"},
    {"tinterfacesheet.labelclient.caption", "Gegenstelle"},
    {"tinterfacesheet.labelurl.caption", "URL Anfrage (kein SSL)"},
    {"tinterfacesheet.labelurltext.caption", "URL"},
    {"tinterfacesheet.labeltimeout.caption", "Timeout"},
    {"tinterfacesheet.labelms.caption", "ms"},
    {"tinterfacesheet.labelnotimeout.caption", "kein Timeout"},
    {"tinterfacesheet.labellogin.caption", "Benutzerkennung (optional)"},
    {"tinterfacesheet.labeluser.caption", "Benutzer"},
    {"tinterfacesheet.labelpasswort.caption", "Passwort"},
    {"tinterfacesheet.labelfilter.caption", "Kanalfilter"},
    {"tinterfacesheet.checkboxfilter.caption", "aktiv"},
    {"tinterfacesheet.labelrange1.caption", "Bereich 1"},
    {"tinterfacesheet.labelrange2.caption", "Bereich 2"},
    {"tinterfacesheet.labelbis.caption", "bis"},
    {"tinterfacesheet.labelcomlist.caption", "Verfügbare Schnittstellen"},
    {"tinterfacesheet.labeludplist.caption", "Eigene Adressen"},
    {"tinterfacesheet.buttonupdate.caption", "Aktualisieren"},
};

// Caption of a named control of this form in the language in force; Caption, PickList, FilterBlock
// and LangUpdate all read captions through it, so a language switch only needs to call it again.
QString Text(const char *component)
{
    return FormText(QStringLiteral("TInterfaceSheet"), QString::fromLatin1(component));
}

// Background of an unselected and a selected row, then the lamp colour for a connected and a
// failed port; kFailedColor also colours a row's fault line.
constexpr TColor kRowColor = 0xDEDEDE;
constexpr TColor kSelectedRowColor = 0xE1DEC4;
constexpr TColor kConnectedColor = 0x008000;
constexpr TColor kFailedColor = 0x0000FF;
// Width of each row, of the port-list panel and of the frame line behind the rows; a row's lamp
// sits in the last 6 pixels of it.
constexpr int kRowWidth = 352;
// Settings-panel heights with and without the filter ranges; the filter block spans y 232 to 328,
// so at 270 the heading and checkbox stay visible while both range rows, which start at 272, are
// cut off.
constexpr int kPanelHeightFilterOn = 344;
constexpr int kPanelHeightFilterOff = 270;

// Parity letters in the order of the parity list.
constexpr char kParityLetters[] = {'N', 'E', 'O', 'M', 'S'};
// Stop-bit codes in the order of the stop-bit list ("1", "2").
constexpr int kStopCodes[] = {0, 2};
// Data bits in the order of the data-bit list ("7", "8").
constexpr int kDataBits[] = {7, 8};

// Position of a value in a fixed table, or -1 when it is not there; IndexOf(kParityLetters, 'O')
// gives 2 and IndexOf(kDataBits, 9) gives -1.
template <typename T, std::size_t N>
int IndexOf(const T (&table)[N], T value)
{
    const auto *it = std::find(table, table + N, value);
    return it == table + N ? -1 : int(it - table);
}

QString Str(const std::string &s)
{
    return QString::fromStdString(s);
}

// A setting as typed, among the row's own signs.
QString Setting(const std::string &s)
{
    return Isolated(Str(s));
}

std::string Std(const QString &s)
{
    return s.toStdString();
}

// The rule of the baud rate and the time-out: a whole number, its sign dropped; false
// for a text that is no whole number (or whose magnitude does not fit), which keeps the
// stored value.
bool ReadUnsigned(QString &text, int &value)
{
    // Example: "-9600" sets value to 9600 and rewrites text to "9600"; "9600" leaves text
    // untouched; "abc" returns false and changes nothing.
    bool ok = false;
    const int v = StrToIntCheck(Std(text), ok);
    // The lowest int has no positive counterpart, so negating it would overflow; it is refused
    // like a non-number.
    if (!ok || v == std::numeric_limits<int>::min())
        return false;
    value = v < 0 ? -v : v;
    if (v < 0)
        text = QString::number(value);
    return true;
}

// The rule of the channel-range fields: anything that is no channel from 1 to 999 is
// pulled to the nearest one, no number at all to 1.
int ReadRangeField(const QString &text)
{
    // Only a text with no number in it takes the fallback; every number is passed to FilterBound.
    bool ok = false;
    const int v = StrToIntSaturated(Std(text), ok);
    return ok ? TPMPort::FilterBound(v) : TPMPort::LowestFilterBound;
}

// The 44 x 12 picture of a port kind on its row.
QPixmap KindPicture(int kind)
{
    // Each kind's picture is drawn once and kept for the life of the program. kind is 1 for
    // serial, 2 for UDP and 3 for URL, as the row constructors pass it, and it indexes names and
    // colours at kind - 1, so only 1 to 3 are valid.
    static QHash<int, QPixmap> cache;
    if (cache.contains(kind))
        return cache[kind];
    static const char *const names[] = {"COM", "UDP", "URL"};
    static const QColor colors[] = {QColor(0x2f, 0x7f, 0xd1), QColor(0x2e, 0x9e, 0x4f), QColor(0xe0, 0xa2, 0x1e)};
    QPixmap pm(44, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colors[kind - 1]);
    // The half-pixel inset keeps the antialiased outline of the 43 x 11 rectangle inside the 44 x
    // 12 pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, 43, 11), 3, 3);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 44, 12), Qt::AlignCenter, QString::fromLatin1(names[kind - 1]));
    p.end();
    cache.insert(kind, pm);
    return pm;
}

// The Window colour only shows when the widget fills its own background, so both settings are
// needed for the row colour to appear.
void SetBackground(QWidget *w, TColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// What a row says of a port that did not connect, in the language in force.
QString FaultText(const TPortFault &fault)
{
    using K = TPortFault::TKind;
    // Decoded with the local 8-bit encoding; every message with a %1 except ErrorStatus receives
    // this isolated form.
    const QString reason = Isolated(QString::fromLocal8Bit(fault.Reason));
    switch (fault.Kind) {
    // None falls through to the empty result at the end; ShowSummary only calls this when the kind
    // is not None.
    case K::None:
        break;
    case K::NoThread:
        return spfnothread.Text().arg(reason);
    case K::NoUrl:
        return spfnourl;
    case K::DeviceNotOpened:
        return spfdevice.Text().arg(reason);
    case K::LineNotSet:
        return spfline.Text().arg(reason);
    case K::LocalAddress:
        return spflocal.Text().arg(reason);
    case K::RemoteAddress:
        return spfremote.Text().arg(reason);
    case K::NoAnswer:
        return spfnoanswer.Text().arg(reason);
    case K::DeviceLost:
        return spfdevicelost;
    case K::RequestFailed:
        return spfrequest.Text().arg(reason);
    case K::ErrorStatus: // a number of the program's own reading
        return spfstatus.Text().arg(QString::fromLocal8Bit(fault.Reason));
    }
    return {};
}

// Only the Active and Inactive groups are set, so a disabled label keeps its greyed Disabled
// colour.
void SetTextColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::WindowText, color);
    label->setPalette(pal);
}

// Rows use absolute geometry and no layout; every row child is placed with fixed coordinates like
// this.
QLabel *RowLabel(QWidget *row, int x, int y, int w, int h)
{
    QLabel *l = CreatePlainLabel(row, Qt::AlignLeft | Qt::AlignVCenter);
    l->setGeometry(x, y, w, h);
    return l;
}

// A settings panel: 1-pixel lines along its top and bottom edges.
class TLinedPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The lines are drawn from the current height, so they follow the panel when
    // CheckBoxFilterChange resizes it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(ToQColor(0xB4B4B4));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

// Object names let findChild locate widgets later, as BuildComPage finds the list heading by the
// key PickList named it with.
template <typename W>
W *Named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Takes the font by value, so the caller's font stays unchanged.
QFont Bold(QFont f)
{
    f.setBold(true);
    return f;
}

} // namespace

// ---------------------------------------------------------------- rows

TPortBox::TPortBox(TPMPort &port, QWidget *parent) : QFrame(parent), Port(&port)
{
    // Builds the row's children at fixed places, registers the row in PortBoxList and moves it
    // below the previous row.
    Trace("createPB");
    setFrameShape(QFrame::NoFrame);
    setGeometry(0, 0, kRowWidth, RowHeight);
    // Click focus lets the row receive the Delete key after it is clicked; Select also gives it
    // focus explicitly.
    setFocusPolicy(Qt::ClickFocus);
    SetRowColor(false);
    TitleLabel = RowLabel(this, 55, 5, 140, 20);
    StatusLabel = RowLabel(this, 55, 30, 285, 20);
    StatusLabel->setTextFormat(Qt::PlainText); // addresses and URLs as typed
    // A point below the row's title, so that a summary of two full addresses fits.
    QFont summaryFont = StatusLabel->font();
    // The guard keeps the size at 1 or more; a font set in pixels reports -1 and is left as it is.
    if (summaryFont.pointSize() > 1)
        summaryFont.setPointSize(summaryFont.pointSize() - 1);
    StatusLabel->setFont(summaryFont);
    FilterLabel = RowLabel(this, 200, 5, 140, 20);
    FilterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Placeholder only: MakePortBox calls UpdateView before showing the row, which replaces or
    // clears it.
    FilterLabel->setText(QStringLiteral("50 - 999"));
    Icon = RowLabel(this, 5, 20, 44, 12);
    // The lamp stays hidden until ShowIndicator; its x position is also the right-hand limit of
    // the status line in ShowSummary.
    Indicator = new TShape(this);
    Indicator->setGeometry(kRowWidth - 6, 0, 6, RowHeight);
    Indicator->hide();
    // The row must be in the list before move, because RowTop looks the row up there and returns 0
    // for a row that is not listed.
    PortBoxList.push_back(this);
    move(0, RowTop(this));
    TraceValues("WIDTH:", std::to_string(width()), " HEIGHT:" + std::to_string(height()));
}

TPortBox::~TPortBox()
{
    // Removed from the list first, so ArrangeAll below no longer counts this row and closes the
    // gap it leaves.
    std::erase(PortBoxList, this);
    if (SelectedBox == this)
        SelectedBox = nullptr;
    // With ActiveBox null the page controls would write nowhere, so the notebook showing this
    // row's port is hidden.
    if (ActiveBox == this) {
        ActiveBox = nullptr;
        if (TInterfaceSheet::Instance)
            TInterfaceSheet::Instance->Notebook1->hide();
    }
    TraceValue("Remaining PortBoxes:", std::to_string(PortBoxList.size()));
    // A freed port leaves no gap, whoever freed it.
    if (TInterfaceSheet::Instance)
        ArrangeAll();
}

// Kind picks the picture and, in Select, the notebook page and fill routine: 1 serial, 2 UDP,
// anything higher URL.
void TPortBox::SetKind(int kind, const QString &title)
{
    Kind = kind;
    TitleLabel->setText(title);
    Icon->setPixmap(KindPicture(kind));
}

void TPortBox::ShowSummary(const QString &text)
{
    // While the lamp is red for a reason, the line says it in the lamp's colour.
    const bool failed = Fault.Kind != TPortFault::TKind::None;
    // Example: with Fault.Kind NoAnswer and reason "timeout", the line shows the spfnoanswer text
    // with that reason in place of %1, whatever text the caller built.
    StatusLabel->setText(failed ? FaultText(Fault) : text);
    // Without a fault, the row's normal text colour is restored, undoing the fault colour of an
    // earlier failure.
    SetTextColor(StatusLabel, failed ? ToQColor(kFailedColor) : palette().color(QPalette::Active, QPalette::WindowText));
    FitTextBox(StatusLabel, Indicator->x()); // never under the lamp
}

// Shared tail of every kind's UpdateView: each override writes its summary first and then calls
// this. The bounds are atomics on the port, read with load(); FilterLow 50 and FilterHigh 999 show
// "50 - 999".
void TPortBox::UpdateView()
{
    if (Port->FilterActive)
        FilterLabel->setText(QStringLiteral("%1 - %2").arg(Port->FilterLow.load()).arg(Port->FilterHigh.load()));
    else
        FilterLabel->clear();
}

// The lamp takes one colour for fill and outline. The fault is stored before UpdateView, so the
// summary redrawn there already shows or drops the reason.
void TPortBox::ShowIndicator(bool connected, const TPortFault &fault)
{
    const TColor c = connected ? kConnectedColor : kFailedColor;
    Indicator->SetBrushColor(c);
    Indicator->SetPenColor(c);
    Indicator->show();
    Fault = fault;
    UpdateView();
}

// Clears the stored fault too, so the summary returns to the normal text and colour.
void TPortBox::HideIndicator()
{
    Indicator->hide();
    Fault = {};
    UpdateView();
}

void TPortBox::SetControlsEnabled(bool enabled)
{
    // Only the row's direct children (labels, picture and lamp) change; the row itself stays
    // enabled and can still be clicked and selected.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->setEnabled(enabled);
}

void TPortBox::SetRowColor(bool selected)
{
    SetBackground(this, selected ? kSelectedRowColor : kRowColor);
}

// The top is 1 for the first row and one pixel below the previous row's bottom for any other; with
// a first row 60 high at top 1, the second starts at 62. It also stretches Frame and the scroll
// minimum to one pixel below this row, so the grey frame shows in the gaps as separator lines.
int TPortBox::RowTop(TPortBox *row)
{
    const auto it = std::find(PortBoxList.begin(), PortBoxList.end(), row);
    // An unlisted row gets 0 and leaves the frame untouched.
    if (it == PortBoxList.end())
        return 0;
    const int top = it == PortBoxList.begin() ? 1 : (*(it - 1))->y() + (*(it - 1))->height() + 1;
    if (TInterfaceSheet *s = TInterfaceSheet::Instance) {
        s->Frame->resize(s->Frame->width(), top + row->height() + 1);
        s->RowArea->setMinimumHeight(s->Frame->height());
    }
    return top;
}

void TPortBox::ArrangeAll()
{
    TInterfaceSheet *s = TInterfaceSheet::Instance;
    // With no rows the loop below does nothing, so the frame and scroll height are shrunk to a
    // single line here.
    if (PortBoxList.empty() && s) {
        s->Frame->resize(s->Frame->width(), 1);
        s->RowArea->setMinimumHeight(1);
    }
    // Rows are placed in list order, each from the previous row's new position, so one pass closes
    // any gap, and the last call leaves the frame sized for the last row.
    for (TPortBox *row : PortBoxList)
        row->move(0, RowTop(row));
}

void TPortBox::UpdateViewAll()
{
    for (TPortBox *row : PortBoxList)
        row->UpdateView();
}

void TPortBox::LangUpdateAll()
{
    for (TPortBox *row : PortBoxList) {
        row->LangUpdate();
        row->UpdateView(); // a reason shown is said anew
    }
}

void TPortBox::Select(TPortBox *row)
{
    if (SelectedBox)
        SelectedBox->SetRowColor(false);
    SelectedBox = row;
    row->SetRowColor(true);
    row->setFocus(Qt::MouseFocusReason);
    TInterfaceSheet *s = TInterfaceSheet::Instance;
    // While the hub is connected, without a page, or for a row with no kind, the row is only
    // highlighted; the notebook and ActiveBox stay as they were.
    if (HubConnected() || !s || row->Kind < 1)
        return;
    // Page index Kind - 1 matches the order in which BuildNotebook adds the serial, UDP and URL
    // pages.
    s->Notebook1->setCurrentIndex(row->Kind - 1);
    // Set before the fill routine, because the fill routine reads the port through ActiveBox.
    ActiveBox = row;
    switch (row->Kind) {
    case 1: s->ComPortSettingUpdate(); break;
    case 2: s->UDPSettingUpdate(); break;
    default: s->URLSettingUpdate(); break;
    }
    s->Notebook1->show();
}

// Drops the highlight and hides the notebook but leaves ActiveBox as it was.
void TPortBox::Unselect()
{
    if (SelectedBox)
        SelectedBox->SetRowColor(false);
    SelectedBox = nullptr;
    if (TInterfaceSheet::Instance)
        TInterfaceSheet::Instance->Notebook1->hide();
}

void TPortBox::DeleteMarked()
{
    // Nothing is deleted while the hub is connected or when no row is selected.
    if (HubConnected() || !SelectedBox)
        return;
    Trace("DeleteMarked");
    if (TInterfaceSheet::Instance)
        TInterfaceSheet::Instance->Notebook1->hide();
    // The port owns its row, so deleting the port runs the row's destructor, which leaves the
    // list, clears ActiveBox if needed and rearranges the rest.
    TPMPort *port = SelectedBox->Port;
    // Cleared before the delete, so no selection call touches the dying row.
    SelectedBox = nullptr;
    delete port; // frees the row, which closes the gap
}

void TPortBox::mousePressEvent(QMouseEvent *e)
{
    // Clicks on the labels and the picture arrive here too: they ignore the mouse.
    e->accept();
    Select(this);
}

void TPortBox::keyPressEvent(QKeyEvent *e)
{
    // Any key other than Delete goes on to the frame's default handling.
    if (e->key() != Qt::Key_Delete) {
        QFrame::keyPressEvent(e);
        return;
    }
    e->accept();
    DeleteMarked(); // may free this row: nothing of it is touched afterwards
}

TPBCom::TPBCom(TComPort &port, QWidget *parent) : TPortBox(port, parent)
{
    // Kind 1 selects the serial picture and the serial notebook page.
    SetKind(1, spbseriell);
}

void TPBCom::UpdateView()
{
    const auto &p = static_cast<const TComPort &>(*Port);
    // Example: port "/dev/ttyUSB0" at 9600 baud reads "/dev/ttyUSB0 | 9600 |".
    ShowSummary(Setting(p.GetPort()) + QStringLiteral(" | ") + QString::number(p.GetBaudrate()) + QStringLiteral(" |"));
    TPortBox::UpdateView();
}

void TPBCom::LangUpdate()
{
    TitleLabel->setText(spbseriell);
}

TPBUDP::TPBUDP(TUDPPort &port, QWidget *parent) : TPortBox(port, parent)
{
    SetKind(2, spbudp);
}

void TPBUDP::UpdateView()
{
    const auto &p = static_cast<const TUDPPort &>(*Port);
    // Local address and port, then remote address and port, each pair written as "address /port"
    // and closed by " |".
    ShowSummary(Setting(p.GetIp()) + QStringLiteral(" /") + Setting(p.GetPort()) + QStringLiteral(" | ") +
                Setting(p.GetClientIp()) + QStringLiteral(" /") + Setting(p.GetClientPort()) + QStringLiteral(" |"));
    TPortBox::UpdateView();
}

void TPBUDP::LangUpdate()
{
    TitleLabel->setText(spbudp);
}

TPBURL::TPBURL(TURLPort &port, QWidget *parent) : TPortBox(port, parent)
{
    SetKind(3, spburl);
}

void TPBURL::UpdateView()
{
    // The URL is shown as stored, without passing through Setting.
    ShowSummary(Str(static_cast<const TURLPort &>(*Port).GetUrl()));
    TPortBox::UpdateView();
}

void TPBURL::LangUpdate()
{
    TitleLabel->setText(spburl);
}

// Row factory behind CommHooks.MakePortRow: it picks the row class from the port's dynamic type,
// parents the row to RowArea and hands ownership to the caller. It returns null when the page does
// not exist or the port is of none of the three classes.
std::unique_ptr<TPortRowView> MakePortBox(TPMPort &port)
{
    TInterfaceSheet *s = TInterfaceSheet::Instance;
    if (!s)
        return nullptr;
    std::unique_ptr<TPortBox> row;
    if (auto *com = dynamic_cast<TComPort *>(&port))
        row = std::make_unique<TPBCom>(*com, s->RowArea);
    else if (auto *udp = dynamic_cast<TUDPPort *>(&port))
        row = std::make_unique<TPBUDP>(*udp, s->RowArea);
    else if (auto *url = dynamic_cast<TURLPort *>(&port))
        row = std::make_unique<TPBURL>(*url, s->RowArea);
    else
        return nullptr;
    // The summary is filled before the row is shown, so the placeholder filter text never appears.
    row->UpdateView();
    row->show();
    return row;
}

// ---------------------------------------------------------------- the page

TInterfaceSheet::TInterfaceSheet(QWidget *parent) : QWidget(parent)
{
    // Set first, because row placement and the hooks installed at the end reach the page through
    // Instance.
    Instance = this;
    Background = Named(new QScrollArea(this), "Background");
    Background->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(Background);
    content->setMinimumSize(880, 500);
    // Clicks on the empty page background reach eventFilter, which clears the selection.
    content->installEventFilter(this);
    Background->setWidget(content);
    Background->setWidgetResizable(true);
    BuildPortList();
    BuildNotebook();
    InstallHooks();
}

TInterfaceSheet::~TInterfaceSheet()
{
    // Cleared first, so row code that runs later, such as ArrangeAll in a row destructor or
    // MakePortBox, sees no page.
    Instance = nullptr;
    // Rows of ports that outlive the page die with it; their ports must not free them again.
    for (TPortBox *row : PortBoxList)
        row->Port->PortBox.release();
    SelectedBox = ActiveBox = nullptr;
    // Every hook this page installed is cleared, so no caller reaches a page that is gone.
    CommHooks.MakePortRow = nullptr;
    TShellHooks &h = Hooks();
    h.UpdatePortRows = h.UpdateAdresses = h.RemoveSelectedPort = h.AdjustFontSizes = h.PortsLangUpdate = nullptr;
}

void TInterfaceSheet::InstallHooks()
{
    // Each new port gets its row through this factory while the page exists.
    CommHooks.MakePortRow = [](TPMPort &port) { return MakePortBox(port); };
    TShellHooks &h = Hooks();
    // Refreshing all rows also drops the selection and hides the notebook.
    h.UpdatePortRows = [] {
        TPortBox::Unselect();
        TPortBox::UpdateViewAll();
    };
    // These hooks reach the page through Instance; they are valid only between InstallHooks and
    // the destructor, which clears them.
    h.UpdateAdresses = [] { Instance->UpdateAdresses(); };
    h.RemoveSelectedPort = [] { TPortBox::DeleteMarked(); };
    h.AdjustFontSizes = [] { AdjustFontSizes(); };
    h.PortsLangUpdate = [] { Instance->LangUpdate(); };
}

void TInterfaceSheet::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The scroll area covers the whole page; its content has a minimum of 880 x 500, so a smaller
    // page scrolls.
    Background->setGeometry(rect());
}

// PanelPB at a fixed place holds a scroll area that scrolls only vertically; its widget RowArea
// carries the rows and the Frame shape behind them.
void TInterfaceSheet::BuildPortList()
{
    QWidget *content = Background->widget();
    PanelPB = Named(new QWidget(content), "PanelPB");
    PanelPB->setGeometry(16, 16, kRowWidth, 470);
    ScrollBoxPB = Named(new QScrollArea(PanelPB), "ScrollBoxPB");
    ScrollBoxPB->setGeometry(PanelPB->rect());
    ScrollBoxPB->setFrameShape(QFrame::NoFrame);
    ScrollBoxPB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RowArea = new QWidget(ScrollBoxPB);
    // Clicks on empty space between or below the rows clear the selection through eventFilter.
    RowArea->installEventFilter(this);
    ScrollBoxPB->setWidget(RowArea);
    ScrollBoxPB->setWidgetResizable(true);
    // Created before any row, so rows added later as children paint over it, and the one-pixel
    // gaps let it show as lines.
    Frame = Named(new TShape(RowArea), "Frame");
    Frame->SetBrushColor(0xB4B4B4);
    Frame->SetPenClear(true);
    Frame->setGeometry(0, 0, kRowWidth, 1);
}

void TInterfaceSheet::BuildNotebook()
{
    Notebook1 = Named(new QStackedWidget(Background->widget()), "Notebook1");
    Notebook1->setGeometry(376, 16, 504, 352);
    // Pages are added in the order serial, UDP, URL, which is the order Select uses with Kind - 1.
    for (auto [page, name] : {std::pair{&PageComPort, "PageComPort"}, std::pair{&PageUDPPort, "PageUDPPort"},
                              std::pair{&PageURLRequest, "PageURLRequest"}}) {
        *page = Named(new QWidget(Notebook1), name);
        Notebook1->addWidget(*page);
    }
    BuildComPage();
    BuildUDPPage();
    BuildURLPage();
    // Hidden until a row is selected.
    Notebook1->hide();
}

// Names the label after its caption key and records the pair in Captioned, so LangUpdate can reset
// its text.
QLabel *TInterfaceSheet::Caption(QWidget *parent, const char *name, int x, int y, int w)
{
    auto *l = Named(new QLabel(Text(name), parent), name);
    l->setGeometry(x, y, w, 24);
    Captioned.emplace_back(l, name);
    return l;
}

// Left panel of a page: full height with the filter shown, a bold heading, and an enable checkbox
// at the top right. enabled is bound to the caller's member pointer.
QWidget *TInterfaceSheet::SettingsPanel(QWidget *page, const char *heading, QCheckBox *&enabled,
                                        const char *checkName)
{
    auto *panel = new TLinedPanel(page);
    panel->setGeometry(8, 0, 240, kPanelHeightFilterOn);
    Caption(panel, heading, 16, 8, 190)->setFont(Bold(font()));
    enabled = Named(new QCheckBox(panel), checkName);
    enabled->setGeometry(208, 8, 24, 24);
    // The lambda captures this copy of the pointer, not the reference parameter, which would not
    // outlive the call.
    QCheckBox *box = enabled;
    connect(box, &QCheckBox::toggled, this, [this, box] { CheckBoxEnabledChange(box); });
    return panel;
}

// Adds the filter block (y 232 to 328) to a settings panel and returns its checkbox and its two
// range fields.
TInterfaceSheet::TFilterFields TInterfaceSheet::FilterBlock(QWidget *panel, const char *checkName,
                                                            const char *lowName, const char *highName)
{
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(8, 232, 224, 1);
    Caption(panel, "LabelFilter", 16, 240, 110)->setFont(Bold(font()));
    TFilterFields f{};
    // Also recorded in Captioned, so its text follows language changes like the labels.
    f.check = Named(new QCheckBox(Text("CheckBoxFilter"), panel), checkName);
    f.check->setGeometry(140, 240, 90, 24);
    Captioned.emplace_back(f.check, "CheckBoxFilter");
    Caption(panel, "LabelRange1", 16, 272, 80);
    Caption(panel, "LabelRange2", 16, 304, 80);
    // The same caption key is used for both "bis" labels; Captioned holds both, so both are
    // renamed.
    Caption(panel, "LabelBis", 150, 272, 30)->setAlignment(Qt::AlignCenter);
    Caption(panel, "LabelBis", 150, 304, 30)->setAlignment(Qt::AlignCenter);
    // The broadcast channels pass every filter; the fields only show that.
    for (auto [x, text] : {std::pair{96, "#0"}, std::pair{180, "#49"}}) {
        auto *shown = new QLineEdit(QString::fromLatin1(text), panel);
        shown->setReadOnly(true);
        shown->setGeometry(x, 270, 52, 26);
    }
    f.low = Named(new QLineEdit(panel), lowName);
    f.low->setGeometry(96, 302, 52, 26);
    f.high = Named(new QLineEdit(panel), highName);
    f.high->setGeometry(180, 302, 52, 26);
    QCheckBox *box = f.check;
    // Toggling resizes the panel and, with a writable port, turns the port's filter on or off.
    connect(box, &QCheckBox::toggled, this, [this, box] { CheckBoxFilterChange(box); });
    ConnectRangeField(f.low);
    ConnectRangeField(f.high);
    return f;
}

// The event filter gives the field digit-only typing and the focus-in and focus-out handling;
// Return commits the value immediately.
void TInterfaceSheet::ConnectRangeField(QLineEdit *edit)
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { EditEditingDone(edit); });
}

// Right-hand panel beside a settings panel: heading, a list that takes the spare height, then an
// update button, stacked vertically.
QWidget *TInterfaceSheet::PickList(QWidget *page, QWidget *beside, const char *heading, QListWidget *&grid,
                                   const char *gridName, const char *buttonName)
{
    auto *panel = new TLinedPanel(page);
    panel->setGeometry(264, 0, 232, beside->height());
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *label = Named(new QLabel(Text(heading), panel), heading);
    label->setFont(Bold(font()));
    Captioned.emplace_back(label, heading);
    layout->addWidget(label);
    grid = Named(new QListWidget(panel), gridName);
    layout->addWidget(grid, 1);
    auto *button = Named(new QPushButton(Text("ButtonUpdate"), panel), buttonName);
    Captioned.emplace_back(button, "ButtonUpdate");
    layout->addWidget(button);
    beside->installEventFilter(this); // the list follows the settings panel's height
    return panel;
}

void TInterfaceSheet::BuildComPage()
{
    PanelCom = SettingsPanel(PageComPort, "LabelCom", CheckBoxEnabledCom, "CheckBoxEnabledCom");
    // Each combo gets a caption and a fixed place at its row; editable combos commit when typing
    // ends, and every combo commits when an entry is picked.
    auto combo = [this](const char *label, int top, const char *name, bool editable) {
        Caption(PanelCom, label, 16, top);
        auto *c = Named(new QComboBox(PanelCom), name);
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert); // typed values are settings, not new list items
        c->setGeometry(100, top - 2, 132, 28);
        if (editable)
            connect(c->lineEdit(), &QLineEdit::editingFinished, this, &TInterfaceSheet::ComboBoxPortEditingDone);
        connect(c, &QComboBox::activated, this, &TInterfaceSheet::ComboBoxPortEditingDone);
        return c;
    };
    ComboBoxPort = combo("LabelPort", 40, "ComboBoxPort", true);
    ComboBoxBaudrate = combo("LabelBaudrate", 80, "ComboBoxBaudrate", true);
    // The offered rates are only suggestions; any whole number typed is accepted by ReadUnsigned.
    for (int baud : TComPort::OfferedBaudrates)
        ComboBoxBaudrate->addItem(QString::number(baud));
    ComboBoxDatenbit = combo("LabelDatenbit", 120, "ComboBoxDatenbit", false);
    ComboBoxDatenbit->addItems({QStringLiteral("7"), QStringLiteral("8")});
    ComboBoxParity = combo("LabelParity", 152, "ComboBoxParity", false);
    ComboBoxStoppbit = combo("LabelStoppbit", 184, "ComboBoxStoppbit", false);
    ComboBoxStoppbit->addItems({QStringLiteral("1"), QStringLiteral("2")});
    FilterCom = FilterBlock(PanelCom, "CheckBoxComFilter", "EditComA", "EditComB");
    CheckBoxComFilter = FilterCom.check;
    EditComA = FilterCom.low;
    EditComB = FilterCom.high;
    PanelComList = PickList(PageComPort, PanelCom, "LabelComList", StringGridPorts, "StringGridPorts",
                            "ButtonComUpdate");
    // Found by object name, which PickList sets to the heading key.
    LabelComList = PanelComList->findChild<QLabel *>(QStringLiteral("LabelComList"));
    connect(PanelComList->findChild<QPushButton *>(), &QPushButton::clicked, this,
            &TInterfaceSheet::UpdateCOMDevices);
    connect(StringGridPorts, &QListWidget::clicked, this,
            [this](const QModelIndex &i) { StringGridPortsClick(i.row()); });
    // Under the device list, how to use it.
    MemoComList = Named(new QPlainTextEdit(PanelComList), "MemoComList");
    MakeTextOnlyMemo(MemoComList);
    MemoComList->setFrameShape(QFrame::NoFrame);
    QFont small = MemoComList->font();
    small.setPointSize(8);
    MemoComList->setFont(small);
    MemoComList->setFixedHeight(116);
    // Index 2 places the help text between the list and the update button.
    static_cast<QVBoxLayout *>(PanelComList->layout())->insertWidget(2, MemoComList);
    // The remembered parity index is -1 at build time, so the list starts with no entry chosen
    // until a port fills it.
    FillParityList();
    MemoComList->setPlainText(sintfcomlisthelp);
}

void TInterfaceSheet::BuildUDPPage()
{
    PanelUDP = SettingsPanel(PageUDPPort, "LabelUDP", CheckBoxEnabledUDP, "CheckBoxEnabledUDP");
    // Places a field and its caption at a row, with the same column positions as the serial page.
    auto field = [this](QWidget *w, const char *label, int top) {
        Caption(PanelUDP, label, 16, top);
        w->setGeometry(100, top - 2, 132, 28);
    };
    // Section headings above the local and remote address blocks.
    for (auto [heading, top] : {std::pair{"LabelLocal", 40}, std::pair{"LabelClient", 136}})
        Caption(PanelUDP, heading, 16, top, 200)->setFont(Bold(font()));
    ComboBoxUDPLocalIP = Named(new QComboBox(PanelUDP), "ComboBoxUDPLocalIP");
    EditUDPLocalPort = Named(new QLineEdit(PanelUDP), "EditUDPLocalPort");
    ComboBoxUDPClientIP = Named(new QComboBox(PanelUDP), "ComboBoxUDPClientIP");
    EditUDPClientPort = Named(new QLineEdit(PanelUDP), "EditUDPClientPort");
    field(ComboBoxUDPLocalIP, "LabelIP", 64);
    field(EditUDPLocalPort, "LabelPort", 96);
    field(ComboBoxUDPClientIP, "LabelIP", 160);
    field(EditUDPClientPort, "LabelPort", 192);
    // Addresses can be typed or picked; the typed text is not added to the list.
    for (QComboBox *c : {ComboBoxUDPLocalIP, ComboBoxUDPClientIP}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, &TInterfaceSheet::ParamsUDPPortEditingDone);
        connect(c, &QComboBox::activated, this, &TInterfaceSheet::ParamsUDPPortEditingDone);
    }
    // Port numbers are stored as typed text; no number check is made here.
    for (QLineEdit *e : {EditUDPLocalPort, EditUDPClientPort})
        connect(e, &QLineEdit::editingFinished, this, &TInterfaceSheet::ParamsUDPPortEditingDone);
    FilterUDP = FilterBlock(PanelUDP, "CheckBoxUDPFilter", "EditUDPA", "EditUDPB");
    CheckBoxUDPFilter = FilterUDP.check;
    EditUDPA = FilterUDP.low;
    EditUDPB = FilterUDP.high;
    PanelUDPList = PickList(PageUDPPort, PanelUDP, "LabelUDPList", StringGrid1, "StringGrid1", "ButtonUDPUpdate");
    connect(PanelUDPList->findChild<QPushButton *>(), &QPushButton::clicked, this,
            &TInterfaceSheet::UpdateIPAdresses);
    connect(StringGrid1, &QListWidget::clicked, this, [this](const QModelIndex &i) { StringGrid1Click(i.row()); });
}

void TInterfaceSheet::BuildURLPage()
{
    PanelURL = SettingsPanel(PageURLRequest, "LabelURL", CheckBoxEnabledURL, "CheckBoxEnabledURL");
    // Each edit field commits all URL settings when typing ends.
    auto edit = [this](const char *label, int top, const char *name) {
        Caption(PanelURL, label, 16, top);
        auto *e = Named(new QLineEdit(PanelURL), name);
        e->setGeometry(100, top - 2, 132, 28);
        connect(e, &QLineEdit::editingFinished, this, &TInterfaceSheet::ParamsURLPortEditingDone);
        return e;
    };
    EditBoxURL = edit("LabelURLText", 40, "EditBoxURL");
    Caption(PanelURL, "LabelTimeout", 16, 80);
    ComboBoxTimeout = Named(new QComboBox(PanelURL), "ComboBoxTimeout");
    ComboBoxTimeout->setEditable(true);
    ComboBoxTimeout->setInsertPolicy(QComboBox::NoInsert);
    // A single offered value; any whole number may be typed instead.
    ComboBoxTimeout->addItem(QStringLiteral("60000"));
    ComboBoxTimeout->setGeometry(100, 78, 100, 28);
    Caption(PanelURL, "LabelMs", 204, 80, 28);
    // Shown only while the time-out is 0, as FillTimeout decides.
    LabelNoTimeout = Caption(PanelURL, "LabelNoTimeout", 100, 106, 132);
    LabelNoTimeout->hide();
    connect(ComboBoxTimeout->lineEdit(), &QLineEdit::editingFinished, this,
            &TInterfaceSheet::ParamsURLPortEditingDone);
    connect(ComboBoxTimeout, &QComboBox::activated, this, &TInterfaceSheet::ParamsURLPortEditingDone);
    Caption(PanelURL, "LabelLogin", 16, 136, 216)->setFont(Bold(font()));
    EditBoxUser = edit("LabelUser", 160, "EditBoxUser");
    EditBoxPasswort = edit("LabelPasswort", 192, "EditBoxPasswort");
    EditBoxPasswort->setEchoMode(QLineEdit::Password);
    FilterURL = FilterBlock(PanelURL, "CheckBoxURLFilter", "EditURLA", "EditURLB");
    CheckBoxURLFilter = FilterURL.check;
    EditURLA = FilterURL.low;
    EditURLB = FilterURL.high;
}

// Handles three kinds of watched object: background clicks, panel resizes that the pick lists
// follow, and range-field keys and focus.
bool TInterfaceSheet::eventFilter(QObject *watched, QEvent *e)
{
    // Returns false so the press is still handled normally after the selection is cleared.
    if ((watched == Background->widget() || watched == RowArea) && e->type() == QEvent::MouseButtonPress) {
        TPortBox::Unselect();
        return false;
    }
    if (e->type() == QEvent::Resize && (watched == PanelCom || watched == PanelUDP)) {
        QWidget *list = watched == PanelCom ? PanelComList : PanelUDPList;
        if (list)
            list->resize(list->width(), static_cast<QWidget *>(watched)->height());
        return false;
    }
    // Only the range fields have this filter among line edits, so any line edit reaching here is a
    // range field.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    switch (e->type()) {
    case QEvent::KeyPress: {
        // Range fields take digits only; editing and leaving keys keep working.
        const auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        const bool control = t.isEmpty() || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                             k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Delete ||
                             k->key() == Qt::Key_Backspace || (k->modifiers() & Qt::ControlModifier);
        // True swallows the key: "a" or "#" is dropped and "5" passes. Ctrl combinations pass too,
        // so pasted text may hold other signs, which ReadRangeField then pulls to a channel.
        return !control && !(t.size() == 1 && t[0] >= u'0' && t[0] <= u'9');
    }
    case QEvent::FocusIn: EditEnter(edit); break;
    case QEvent::FocusOut: EditExit(edit); break;
    default: break;
    }
    return false;
}

// ---------------------------------------------------------------- filling from the port

void TInterfaceSheet::FillEnabled(TPMPort &port, QCheckBox *box)
{
    // Signals are held so that filling from the port does not run CheckBoxEnabledChange and write
    // back into the port.
    const QSignalBlocker quiet(box);
    box->setChecked(!port.Disabled);
    // Enables or disables the rest of the panel and the row's children to match the port.
    SetPortPropertiesEnabledDisabled(box->isChecked(), box);
}

void TInterfaceSheet::FillFilter(TPMPort &port, const TFilterFields &f)
{
    {
        // Set quietly, then CheckBoxFilterChange is called directly to size the panel; it also
        // writes the same flag back to the port.
        const QSignalBlocker quiet(f.check);
        f.check->setChecked(port.FilterActive);
    }
    CheckBoxFilterChange(f.check);
    // Unfocused range fields carry a leading "#", for example "#50"; EditEnter removes it while
    // the field has focus.
    f.low->setText(QStringLiteral("#%1").arg(port.FilterLow.load()));
    f.high->setText(QStringLiteral("#%1").arg(port.FilterHigh.load()));
}

// Requires ActiveBox to hold a serial port; Select guarantees this through Kind 1, which
// MakePortBox sets from the port's type.
void TInterfaceSheet::ComPortSettingUpdate()
{
    auto &p = static_cast<TComPort &>(*ActiveBox->Port);
    FillEnabled(p, CheckBoxEnabledCom);
    ComboBoxPort->setEditText(Str(p.GetPort()));
    ComboBoxBaudrate->setEditText(QString::number(p.GetBaudrate()));
    // A value outside the lists leaves its control as it was.
    if (const int i = IndexOf(kDataBits, p.GetDatabits()); i >= 0)
        ComboBoxDatenbit->setCurrentIndex(i);
    if (const int i = IndexOf(kParityLetters, p.GetParity()); i >= 0)
        ComboBoxParity->setCurrentIndex(i);
    if (const int i = IndexOf(kStopCodes, p.GetStopbits()); i >= 0)
        ComboBoxStoppbit->setCurrentIndex(i);
    FillFilter(p, FilterCom);
}

void TInterfaceSheet::UDPSettingUpdate()
{
    auto &p = static_cast<TUDPPort &>(*ActiveBox->Port);
    FillEnabled(p, CheckBoxEnabledUDP);
    ComboBoxUDPLocalIP->setEditText(Str(p.GetIp()));
    EditUDPLocalPort->setText(Str(p.GetPort()));
    ComboBoxUDPClientIP->setEditText(Str(p.GetClientIp()));
    EditUDPClientPort->setText(Str(p.GetClientPort()));
    FillFilter(p, FilterUDP);
}

void TInterfaceSheet::FillTimeout(int ms)
{
    ComboBoxTimeout->setEditText(QString::number(ms));
    LabelNoTimeout->setVisible(ms == 0);
}

void TInterfaceSheet::URLSettingUpdate()
{
    auto &p = static_cast<TURLPort &>(*ActiveBox->Port);
    FillEnabled(p, CheckBoxEnabledURL);
    EditBoxURL->setText(Str(p.GetUrl()));
    FillTimeout(p.GetTimeout());
    EditBoxUser->setText(Str(p.GetUsername()));
    EditBoxPasswort->setText(Str(p.GetPassword()));
    FillFilter(p, FilterURL);
}

// ---------------------------------------------------------------- writing into the port

TPMPort *TInterfaceSheet::WritablePort() const
{
    // Every write handler goes through here, so no port changes while the hub is connected or when
    // no row is active.
    return ActiveBox && !HubConnected() ? ActiveBox->Port : nullptr;
}

// Any edit rewrites every serial setting from the page, not only the one that changed; the cast
// yields null when the active port is not serial, and nothing happens.
void TInterfaceSheet::ComboBoxPortEditingDone()
{
    auto *p = dynamic_cast<TComPort *>(WritablePort());
    if (!p)
        return;
    p->HideIndicator();
    p->SetPort(Std(ComboBoxPort->currentText()));
    QString baud = ComboBoxBaudrate->currentText();
    // A baud text that is no number keeps the old rate; "-115200" is stored as 115200 and shown
    // without the sign.
    if (int v = 0; ReadUnsigned(baud, v)) {
        p->SetBaudrate(v);
        ComboBoxBaudrate->setEditText(baud);
    }
    // Index -1 (nothing chosen) leaves the port's value unchanged.
    if (const int i = ComboBoxDatenbit->currentIndex(); i >= 0)
        p->SetDatabits(kDataBits[i]);
    if (const int i = ComboBoxParity->currentIndex(); i >= 0)
        p->SetParity(kParityLetters[i]);
    if (const int i = ComboBoxStoppbit->currentIndex(); i >= 0)
        p->SetStopbits(kStopCodes[i]);
    ActiveBox->UpdateView();
}

void TInterfaceSheet::ParamsUDPPortEditingDone()
{
    auto *p = dynamic_cast<TUDPPort *>(WritablePort());
    if (!p)
        return;
    p->HideIndicator();
    // All four texts are stored as typed; no format check is made here.
    p->SetIp(Std(ComboBoxUDPLocalIP->currentText()));
    p->SetPort(Std(EditUDPLocalPort->text()));
    p->SetClientIp(Std(ComboBoxUDPClientIP->currentText()));
    p->SetClientPort(Std(EditUDPClientPort->text()));
    ActiveBox->UpdateView();
}

void TInterfaceSheet::ParamsURLPortEditingDone()
{
    auto *p = dynamic_cast<TURLPort *>(WritablePort());
    if (!p)
        return;
    p->HideIndicator();
    p->SetUrl(Std(EditBoxURL->text()));
    QString timeout = ComboBoxTimeout->currentText();
    // The shown value is read back from the port after storing, so the field shows what the port
    // kept.
    if (int v = 0; ReadUnsigned(timeout, v)) {
        p->SetTimeout(v);
        FillTimeout(p->GetTimeout());
    }
    p->SetUsername(Std(EditBoxUser->text()));
    p->SetPassword(Std(EditBoxPasswort->text()));
    ActiveBox->UpdateView();
}

void TInterfaceSheet::CheckBoxEnabledChange(QCheckBox *box)
{
    Trace("CheckBoxEnabledChange");
    TPMPort *p = WritablePort();
    if (!p)
        return;
    // The port's flag is inverted relative to the checkbox: checked means not disabled.
    p->SetDisabled(!box->isChecked());
    SetPortPropertiesEnabledDisabled(box->isChecked(), box);
}

// Depends on every checkbox being a direct child of its settings panel, as SettingsPanel and
// FilterBlock create them.
QWidget *TInterfaceSheet::SettingsPanelOf(QCheckBox *box) const
{
    return box->parentWidget();
}

void TInterfaceSheet::SetPortPropertiesEnabledDisabled(bool enabled, QCheckBox *box)
{
    if (ActiveBox)
        ActiveBox->SetControlsEnabled(enabled);
    // Direct children of the panel include the filter checkbox and range fields; the pick list is
    // a sibling panel and stays enabled.
    for (QWidget *w : SettingsPanelOf(box)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != box)
            w->setEnabled(enabled);
}

void TInterfaceSheet::CheckBoxFilterChange(QCheckBox *box)
{
    QWidget *panel = SettingsPanelOf(box);
    // The resize triggers eventFilter, which gives the pick list beside the panel the same height.
    panel->resize(panel->width(), box->isChecked() ? kPanelHeightFilterOn : kPanelHeightFilterOff);
    // The panel is resized even without a writable port; only the flag write and the refresh need
    // one.
    if (TPMPort *p = WritablePort()) {
        p->FilterActive = box->isChecked();
        ActiveBox->UpdateView();
    }
}

void TInterfaceSheet::EditEnter(QLineEdit *edit)
{
    if (edit->text().startsWith(u'#'))
        edit->setText(edit->text().mid(1));
}

void TInterfaceSheet::EditEditingDone(QLineEdit *edit)
{
    // Example: "1200" is pulled to the nearest channel and "" becomes the lowest bound, as
    // ReadRangeField rules.
    const int v = ReadRangeField(edit->text());
    edit->setText(QString::number(v));
    TPMPort *p = WritablePort();
    if (!p)
        return;
    // Which bound to set is decided by which field it is: the A fields set the low bound and any
    // other field the high one.
    if (edit == EditComA || edit == EditUDPA || edit == EditURLA)
        p->SetFilterLow(v);
    else
        p->SetFilterHigh(v);
    ActiveBox->UpdateView();
}

void TInterfaceSheet::EditExit(QLineEdit *edit)
{
    // Commits first, because EditEditingDone rewrites the text as a plain number; the "#" can only
    // be added after that.
    EditEditingDone(edit);
    edit->setText(u'#' + edit->text());
}

// ---------------------------------------------------------------- pick lists

void TInterfaceSheet::UpdateCOMDevices()
{
    std::vector<std::string> names;
    TComPort::ListPorts(names);
    // Signals of the list are held while it is rebuilt.
    const QSignalBlocker quiet(StringGridPorts);
    StringGridPorts->clear();
    for (const std::string &n : names)
        StringGridPorts->addItem(Str(n));
    // No row stays marked, so every click is a fresh choice.
    StringGridPorts->setCurrentRow(-1);
}

void TInterfaceSheet::StringGridPortsClick(int row)
{
    if (row < 0 || row >= StringGridPorts->count())
        return;
    const QString text = StringGridPorts->item(row)->text();
    // A "-" entry is no device name and is ignored.
    if (text == QStringLiteral("-"))
        return;
    ComboBoxPort->setEditText(text);
    ComboBoxPortEditingDone();
}

void TInterfaceSheet::UpdateIPAdresses()
{
    std::vector<std::string> addresses;
    TUDPPort::GetLocalIPs(addresses);
    const QSignalBlocker quiet(StringGrid1);
    StringGrid1->clear();
    for (const std::string &a : addresses) {
        StringGrid1->addItem(Str(a));
        Trace(a + "/");
    }
    StringGrid1->setCurrentRow(-1);
}

void TInterfaceSheet::StringGrid1Click(int row)
{
    TraceValue("StringGrid1Click:Row:", std::to_string(row));
    if (row < 0 || row >= StringGrid1->count())
        return;
    // Only the local address is filled from the list; the remote address stays as it is.
    ComboBoxUDPLocalIP->setEditText(StringGrid1->item(row)->text());
    ParamsUDPPortEditingDone();
}

// Refreshes both pick lists; the UpdateAdresses hook calls it.
void TInterfaceSheet::UpdateAdresses()
{
    UpdateCOMDevices();
    UpdateIPAdresses();
}

// ---------------------------------------------------------------- start-up and language

void TInterfaceSheet::FillPortCombo()
{
    // Sets the list heading to 10 points and offers 15 names, each of three stems with the numbers
    // 0 to 4, from /dev/ttyUSB0 to /dev/ttyACM4.
    QFont f = LabelComList->font();
    f.setPointSize(10);
    LabelComList->setFont(f);
    ComboBoxPort->clear();
    for (const char *stem : {"/dev/ttyUSB", "/dev/ttyS", "/dev/ttyACM"})
        for (int i = 0; i <= 4; ++i)
            ComboBoxPort->addItem(QString::fromLatin1(stem) + QString::number(i));
}

// The parity names in the language in force; the chosen parity stays chosen.
void TInterfaceSheet::FillParityList()
{
    // Example: parity at index 2 before a language switch is at index 2 again afterwards, since
    // the order of the names is fixed.
    const int parity = ComboBoxParity->currentIndex();
    ComboBoxParity->clear();
    for (const TResString *s : {&sintfparnone, &sintfpareven, &sintfparodd, &sintfparmark, &sintfparspace})
        ComboBoxParity->addItem(*s);
    ComboBoxParity->setCurrentIndex(parity);
}

void TInterfaceSheet::LangUpdate()
{
    FillParityList();
    MemoComList->setPlainText(sintfcomlisthelp);
    // Captioned pairs each widget with its caption key; labels, and checkboxes or buttons through
    // QAbstractButton, get their text again.
    for (auto [w, component] : Captioned) {
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(Text(component));
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(Text(component));
    }
    // Rows last, so their titles and fault lines also switch to the new language.
    TPortBox::LangUpdateAll();
}

void TInterfaceSheet::AdjustFontSizes()
{
    auto pointSize = [](QWidget *w, int size) {
        QFont f = w->font();
        f.setPointSize(size);
        w->setFont(f);
    };
    // Changes only forms that already exist; MainForm and FormAbout are checked before use.
    if (MainForm) {
        for (QWidget *memo : {MainForm->MemoHelpCons, MainForm->MemoHelpTerm, MainForm->MemoHelpInterf})
            pointSize(memo, 8);
        // The move is relative to the label's current place, so each call lowers it by another 2
        // pixels.
        MainForm->StatusLabel->move(MainForm->StatusLabel->x(), MainForm->StatusLabel->y() + 2);
        pointSize(MainForm->StatusLabel, 10);
        for (QWidget *label :
             {MainForm->LabelNotifyRecvLoss, MainForm->LabelNotifySendLoss, MainForm->LabelNotifyRecordLoss,
              MainForm->LabelNotifyConnLost})
            pointSize(label, 8);
    }
    if (FormAbout)
        pointSize(FormAbout->MemoLicense, 7);
}
