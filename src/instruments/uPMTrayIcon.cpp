/*
 * Puts a picture into the system tray and keeps it in step with the input value and the
 * connection: while the terminal is connected, the input chooses one of IconQty pictures, and
 * otherwise the offline picture shows. A picture that is missing or fails to load gives way to a
 * disc drawn in code. The tray is reached only through a TTrayIconHandle made by CreateHandle, and
 * the handle reports clicks and the Close menu item back through its callbacks. A click sends the
 * value 1 to the output element, or in tray mode restores the main window through the MainWindow
 * hooks. Property rows and file keys for each picture index go through the editor's current index,
 * and load failures show as a crossed-out panel image with a tooltip.
 */
#include "uPMTrayIcon.h"

#include "uBmpFace.h"
#include "uEditMode.h"
#include "uPropertyEditor.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QSystemTrayIcon>
#include <algorithm>

namespace upmtrayicon {
const TResString straydenom("upmtrayicon.straydenom", "Taskleistensymbol");
const TResString straytitel("upmtrayicon.straytitel", "Taskleistensymbol");
const TResString strayausgangklick("upmtrayicon.strayausgangklick", "Ausgang (Klick)");
const TResString straytraymodus("upmtrayicon.straytraymodus", "Tray-Modus");
const TResString strayofflineiconfile("upmtrayicon.strayofflineiconfile", "Offlinesymbol");
const TResString strayiconqty("upmtrayicon.strayiconqty", "Anzahl Symbole");
const TResString strayiconfile("upmtrayicon.strayiconfile", "Symboldatei");
const TResString strayclose("upmtrayicon.strayclose", "Schließen");
const TResString straydescr("upmtrayicon.straydescr",
    "Taskleistensymbol. Im verbundenen Zustand ein Symbol statisch oder umschaltbar über den Eingang bei "
    "mehreren hinterlegten Symbolen. Das erste Symbol wird mit Index 0 ausgewählt. Im unverbundenen Zustand "
    "wird das \"OfflineSymbol\" angezeigt. Als Symbole sollten png-Dateien verwendet werden, Transparenz ist "
    "zulässig. Klicks auf das Taskleistensymbol können über den Ausgang gesendet werden (jeweils Wert 1). Im "
    "Tray-Modus wird bei Klicks außerhalb des Fensters die Pelmora versteckt und öffnet sich bei Klick auf das "
    "Symbol.  Ohne Infobereich der Arbeitsoberfläche bleibt das Symbol unsichtbar und das Fenster wird nicht "
    "versteckt.");
} // namespace upmtrayicon

namespace {

// A QSystemTrayIcon with its menu of one item.
class TSystemTrayHandle : public TTrayIconHandle {
public:
    TSystemTrayHandle()
    {
        FClose = FMenu.addAction(upmtrayicon::strayclose.Text());
        // OnClose is checked on each trigger because the instrument assigns it only after
        // CreateHandle has returned this handle.
        QObject::connect(FClose, &QAction::triggered, [this] {
            if (OnClose)
                OnClose();
        });
        // The item speaks the language chosen last.
        QObject::connect(&FMenu, &QMenu::aboutToShow, [this] { FClose->setText(upmtrayicon::strayclose.Text()); });
        // A QSystemTrayIcon does not take ownership of its context menu, so the menu is kept as a
        // member.
        FIcon.setContextMenu(&FMenu);
        // The second press of a quick pair comes as a double click: it is a click too.
        QObject::connect(&FIcon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && OnClick)
                OnClick();
        });
    }
    void SetPicture(const QImage &picture) override
    {
        FIcon.setIcon(QIcon(QPixmap::fromImage(picture)));
        // The icon first becomes visible with the first picture, which the instrument's
        // constructor sets.
        FIcon.show();
    }

private:
    QMenu FMenu; // outlives the icon that shows it
    QAction *FClose = nullptr;
    QSystemTrayIcon FIcon;
};

// The built-in picture, in the shell icons' style: a disc outlined in their
// ink with a white gauge, its needle at rest while offline.
QImage DrawTrayPicture(bool online)
{
    constexpr int Size = 64;
    QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn on a 96-unit grid scaled down to the 64-pixel image, so every
    // coordinate below is in grid units.
    p.scale(Size / 96.0, Size / 96.0);
    const QColor ink(0x3b, 0x4a, 0x5a);
    p.setPen(QPen(ink, 7));
    p.setBrush(online ? QColor(0x2e, 0x9e, 0x4f) : QColor(0x1c, 0x22, 0x28));
    p.drawEllipse(QPointF(48, 48), 42, 42);
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles count in sixteenths of a degree: 0 to 180*16 is the upper half of the circle,
    // the gauge's scale.
    p.drawArc(QRectF(20, 28, 56, 56), 0, 180 * 16);
    // Online, the needle points from the hub up and to the right; offline, it lies flat to the
    // left.
    p.drawLine(QPointF(48, 58), online ? QPointF(64, 36) : QPointF(26, 58));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(48, 58), 8, 8);
    return img;
}

} // namespace

TEEListing *TPMTrayIcon::Listing = nullptr;
TFLSet *TPMTrayIcon::LoadSet = nullptr;
TTrayWindowHooks TPMTrayIcon::MainWindow;

namespace {
const TTrayWindowHooks &Window = TPMTrayIcon::MainWindow;
// Each entry pairs the name of a MainWindow hook with a check of whether that hook has been
// assigned.
const THookCheck WindowHooks[] = {
    {"TPMTrayIcon::MainWindow.InTrayMode", [] { return bool(Window.InTrayMode); }},
    {"TPMTrayIcon::MainWindow.TrayModeOn", [] { return bool(Window.TrayModeOn); }},
    {"TPMTrayIcon::MainWindow.TrayModeOff", [] { return bool(Window.TrayModeOff); }},
    {"TPMTrayIcon::MainWindow.RestoreFromTray", [] { return bool(Window.RestoreFromTray); }},
    {"TPMTrayIcon::MainWindow.CloseWindow", [] { return bool(Window.CloseWindow); }},
};
} // namespace

// Because this is a plain std::function, another handle factory can be put in before any tray icon
// is constructed.
std::function<std::unique_ptr<TTrayIconHandle>()> TPMTrayIcon::CreateHandle = [] {
    return std::make_unique<TSystemTrayHandle>();
};
QPointer<QWidget> TPMTrayIcon::OutRow;
std::array<QPointer<QWidget>, TPMTrayIcon::MaxIcons> TPMTrayIcon::IconRows;

const QImage &TPMTrayIcon::DefaultPicture(bool online)
{
    // Both pictures are drawn once, at the first call, and the same images are handed out from
    // then on.
    static const QImage offlinePicture = DrawTrayPicture(false), onlinePicture = DrawTrayPicture(true);
    return online ? onlinePicture : offlinePicture;
}

TPMTrayIcon::TPMTrayIcon(QWidget *owner) : TPMAnimElement(owner)
{
    // The load set must already be built for the element to be saved and read with its keys.
    PMFileLoadSet = LoadSet;
    ElementType = TypeCode;
    SetTypeName("PMTrayIcon");
    IOMode = IOModeInput;
    // The output is a separate child element, so a click can send to its own formula, kept apart
    // from the input.
    OutElement = new TPMElement(this);
    OutElement->Attached = true;
    OutElement->CyclicRefresh = false;
    OutElement->IOMode = IOModeOutput;
    OutElement->SetTypeName("PMTrayIconLineOut");
    resize(160, 40);
    UseGreyFrame();
    NameLabel = CreateTextLine(this, 28, 0);
    SourceLabel = CreateTextLine(this, 3, 20);
    Image = new QLabel(this);
    Image->setGeometry(0, 0, 24, 20);
    // Image must exist before this call, which sets its pixmap; with no failures recorded yet, it
    // shows the plain image.
    ShowFailedPictures();
    // The handle has to exist before ShowTrayIcon below, which draws through it.
    FHandle = CreateHandle();
    FHandle->OnClick = [this] { TrayClick(); };
    FHandle->OnClose = [] {
        if (MainWindow.CloseWindow)
            MainWindow.CloseWindow();
    };
    // No file is loaded yet, so index 0 shows the built-in picture for the current connection
    // state.
    ShowTrayIcon(0);
    InitVal = 0;
    StoreDenom(upmtrayicon::straydenom.Text().toStdString());
    UpdateCaption();
    SourceChanged();
    PanelResize(this);
    UpdateEditComp(this);
    CyclicRefresh = true;
    StartStop = true;
}

TPMTrayIcon::~TPMTrayIcon()
{
    // The main window is taken out of tray mode when the instrument that switched it on goes away.
    if (TrayMode && MainWindow.TrayModeOff)
        MainWindow.TrayModeOff();
    delete OutElement;
}

int TPMTrayIcon::IconIndex(double value, int count)
{
    // With count pictures the highest index is count - 1, and that is the limit ValueIndex is
    // given.
    return ValueIndex(value, count - 1);
}

void TPMTrayIcon::Refresh()
{
    TPMAnimElement::Refresh();
    // CyclicRefresh is set, so the index is taken from the value again at each refresh.
    FCurrentIndex = IconIndex(GetValue(), IconQty);
    ShowTrayIcon(FCurrentIndex);
}

void TPMTrayIcon::StreamStart()
{
    // The choice between the indexed and the offline picture depends on Terminal->Connected, so it
    // is made again when a run starts and when it stops.
    ShowTrayIcon(FCurrentIndex);
}

void TPMTrayIcon::StreamStop()
{
    ShowTrayIcon(FCurrentIndex);
}

void TPMTrayIcon::ShowTrayIcon(int index)
{
    // No terminal counts as offline.
    const QImage &picture = Terminal && Terminal->Connected ? Icons[index] : OfflineIcon;
    // A null picture comes from an empty file name or a failed load; the built-in picture then
    // stands in, drawn for the same connection state.
    FHandle->SetPicture(picture.isNull() ? DefaultPicture(Terminal && Terminal->Connected) : picture);
}

void TPMTrayIcon::TrayClick()
{
    // In tray mode a click only brings the window back and sends nothing to the output.
    if (!TrayMode)
        Click();
    else if (MainWindow.RestoreFromTray)
        MainWindow.RestoreFromTray();
}

void TPMTrayIcon::Click()
{
    PlayAnim(SendToOutput(*OutElement, "F1"));
}

namespace {

// No tray shows an icon larger than this; a larger picture is kept at it.
constexpr int MaxIconSide = 256;

// Reads a tray picture; for a named one that cannot be read or shown, the
// file and why. A file that does not load leaves no picture: the built-in one
// shows. An empty name reads as no picture.
TReason LoadIcon(QImage &icon, const std::string &name)
{
    // The picture is cleared first, so a failed load leaves no picture rather than the previous
    // one.
    icon = QImage();
    TReason failure;
    LoadFace(icon, name, nullptr, &failure);
    // The side ratio is kept: for example, 512×256 becomes 256×128.
    if (icon.width() > MaxIconSide || icon.height() > MaxIconSide)
        icon = icon.scaled(MaxIconSide, MaxIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return failure;
}

} // namespace

void TPMTrayIcon::LoadPicture(int index)
{
    // Failures are kept per index, so the tooltip can list each bad file.
    IconFailures[index] = LoadIcon(Icons[index], IconFiles[index]);
    ShowFailedPictures();
    // A picture that is not the one shown waits for the refresh that selects it.
    if (index == FCurrentIndex)
        ShowTrayIcon(index);
}

void TPMTrayIcon::LoadOfflinePicture()
{
    OfflineFailure = LoadIcon(OfflineIcon, OfflineIconFile);
    ShowFailedPictures();
    ShowTrayIcon(FCurrentIndex);
}

// The icon says why it is crossed out where the pointer rests on it.
void TPMTrayIcon::ShowFailedPictures()
{
    // The offline picture comes first, then only the indices in use; a failure beyond IconQty is
    // left out of the mark.
    std::vector<TReason> lines{OfflineFailure};
    for (int i = 0; i < IconQty; ++i)
        lines.push_back(IconFailures[std::size_t(i)]);
    const TReason failures = TReason::Lines(std::move(lines));
    // The image is loaded fresh on each call, so a mark from an earlier failure goes away once all
    // the files load.
    QPixmap icon(QStringLiteral(":/instruments/pmtrayicon2"));
    if (!failures.IsEmpty()) {
        QPainter p(&icon);
        DrawFailedMark(p, icon.rect());
    }
    Image->setPixmap(icon);
    SetPlainToolTip(Image, failures.Text());
}

void TPMTrayIcon::UpdateCaption()
{
    PanelResize(this);
}

void TPMTrayIcon::SourceChanged()
{
    PanelResize(this);
}

// Too low for both lines, the icon keeps the formula beside it and not the name.
void TPMTrayIcon::PanelResize(QObject *)
{
    // There is nothing to lay out until the constructor has created the text lines.
    if (!SourceLabel)
        return;
    const std::string &denom = GetDenomText(), &source = GetSourceText();
    std::vector<TTextLine> lines{{NameLabel, 28, ShowDenom ? QString::fromStdString(denom) : QString(), true}};
    if (ShowSource && !source.empty())
        lines.push_back({SourceLabel, 3, TCaption().Own("=").Outside(source).Text()});
    else
        SetWholeText(SourceLabel, QString());
    StackTextLines(lines, FrameWidth(), 28, Image);
}

// In tray mode a click shows the window, so the output counts only then.
void TPMTrayIcon::ShowCompileState()
{
    if (!Attached)
        Frame()->SetPenColor(InOutCompileColor(Disabled, TrayMode ? 2 : 0, *this, *OutElement));
}

void TPMTrayIcon::ShowRows()
{
    // The output row is hidden in tray mode because clicks send nothing then.
    if (OutRow)
        OutRow->setVisible(!TrayMode);
    // Only the rows for indices 0 to IconQty - 1 stay visible.
    ShowIndexedEntries(IconRows, 0, IconQty - 1, LoadSet, "iconFile");
    if (Listing)
        TPropertyEditor::Arrange();
}

void TPMTrayIcon::SetShowSource(bool &b)
{
    ShowSource = b;
    SourceChanged();
    UpdateEditComp(this);
}

void TPMTrayIcon::GetOutSource(std::string &s)
{
    s = OutElement->GetSourceText();
}

void TPMTrayIcon::SetOutSource(std::string &s)
{
    OutElement->StoreSource(s);
    SourceChanged();
    UpdateEditComp(this);
}

void TPMTrayIcon::GetTrayMode(bool &b)
{
    b = TrayMode;
    // Reading the value while the listing fills also brings the row visibility up to date.
    ShowRows();
}

// Only one tray icon holds the window's tray mode; a second one is refused.
void TPMTrayIcon::SetTrayMode(bool &b)
{
    if (b == TrayMode)
        return;
    if (!b) {
        if (MainWindow.TrayModeOff)
            MainWindow.TrayModeOff();
        TrayMode = false;
    } else if (MainWindow.InTrayMode && MainWindow.InTrayMode()) {
        b = false;
    } else {
        TrayMode = true;
        if (MainWindow.TrayModeOn)
            MainWindow.TrayModeOn();
    }
    ShowRows();
}

void TPMTrayIcon::SetOfflineIconFile(std::string &s)
{
    OfflineIconFile = s;
    LoadOfflinePicture();
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMTrayIcon::GetIconQty(int &v)
{
    v = IconQty;
    ShowRows();
}

// The next refresh chooses among the new number of pictures.
void TPMTrayIcon::SetIconQty(int &v)
{
    // The value written back is the clamped one: for example, 0 becomes 1 and 25 becomes MaxIcons.
    v = std::clamp(v, 1, MaxIcons);
    if (v == IconQty)
        return;
    IconQty = v;
    ShowRows();
    ShowFailedPictures();
    UpdateEditComp(this);
}

void TPMTrayIcon::GetIconFile(int i, std::string &s)
{
    // An index outside the range reads as no file.
    s = i >= 0 && i < MaxIcons ? IconFiles[i] : std::string();
}

void TPMTrayIcon::SetIconFile(int i, std::string &s)
{
    if (i < 0 || i >= MaxIcons)
        return;
    // The file name is stored before loading, so the name stays even when the file fails to load.
    IconFiles[i] = s;
    LoadPicture(i);
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMTrayIcon::GetRowIconFile(std::string &s)
{
    // The row passes on the editor's current index, which is the index of the row being edited.
    GetIconFile(TEEEintrag::CurrentIndex, s);
}

void TPMTrayIcon::SetRowIconFile(std::string &s)
{
    SetIconFile(TEEEintrag::CurrentIndex, s);
}

void TPMTrayIcon::BuildListing()
{
    using C = TPMTrayIcon;
    BeginListing(Listing, upmtrayicon::straytitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEEEingang *out = TEEEAusgang::Add(&C::GetOutSource, &C::SetOutSource);
    out->CaptionLabel->setText(upmtrayicon::strayausgangklick.Text());
    OutRow = out;
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmtrayicon::straytraymodus, upmcontrols::spmaktiv, &C::GetTrayMode, &C::SetTrayMode);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEBildDatei::Add(upmtrayicon::strayofflineiconfile, &C::GetOfflineIconFile, &C::SetOfflineIconFile);
    TEEELinie::Add();
    TEEEIntFeld::Add(upmtrayicon::strayiconqty, &C::GetIconQty, &C::SetIconQty);
    // Rows are built for every possible index but only the first is visible; ShowRows reveals the
    // others as IconQty grows.
    for (int i = 0; i < MaxIcons; ++i) {
        TEEEBildDatei *row = TEEEBildDatei::Add(
            upmtrayicon::strayiconfile.Text() + QStringLiteral(" (=%1)").arg(i), &C::GetRowIconFile,
            &C::SetRowIconFile);
        row->Indexed = true;
        row->SubIndex = i;
        row->setVisible(i == 0);
        IconRows[i] = row;
    }
    TEEListing::Finish(Listing, 260, upmtrayicon::straydescr);
}

void TPMTrayIcon::BuildLoadSet()
{
    using C = TPMTrayIcon;
    // The load set is built once and shared by all tray icons.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMTrayIcon", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.String("outSource", &C::GetOutSource, &C::SetOutSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.Bool("trayMode", &C::GetTrayMode, &C::SetTrayMode);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.String("offlineIconFile", &C::GetOfflineIconFile, &C::SetOfflineIconFile);
    b.Integer("iconQty", &C::GetIconQty, &C::SetIconQty);
    for (int i = 0; i < MaxIcons; ++i) {
        // Each index has its own key, iconFile0, iconFile1 and so on, read through the indexed
        // getter and setter.
        b.String("iconFile" + std::to_string(i), &C::GetIconFile, &C::SetIconFile);
        b.Indexed("iconFile", i, i == 0);
    }
}
