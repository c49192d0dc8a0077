#include "uPMPicture.h"

#include "uBmpFace.h"
#include "uConvert.h"
#include "uEditMode.h"
#include "uPMled.h"
#include "uPropertyEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace upmpicture {
const TResString spictitel("upmpicture.spictitel", "Bildanzeige");
const TResString spicmodus("upmpicture.spicmodus", "Bildmodus");
const TResString spicmfit("upmpicture.spicmfit", "Einpassen");
const TResString spicmstretch("upmpicture.spicmstretch", "Strecken");
const TResString spicmfixedwidth("upmpicture.spicmfixedwidth", "Feste Breite");
const TResString spicmfixedheight("upmpicture.spicmfixedheight", "Feste Höhe");
const TResString spicmorigsize("upmpicture.spicmorigsize", "Originalgröße");
const TResString spicpicqty("upmpicture.spicpicqty", "Anzahl Bilder");
const TResString spicfile("upmpicture.spicfile", "Bilddatei");
const TResString spicinitval("upmpicture.spicinitval", "Anfangswert");
const TResString spicdescr("upmpicture.spicdescr",
    "Bildanzeige für die Formate PNG, BMP und JPG. Es können bis zu 10 Bilder hinterlegt werden. Jedem Bild "
    "ist ein Index zugeordnet über welchen es über den Eingang angewählt werden kann. Ein Eingangswert von 0 "
    "blendet das Instrument aus, ein Wert von 1 zeigt Bild 1 usw.. Zwischenwerte werden aufgerundet.\n"
    "Das Instrument ist genauso zur statischen Anzeige eines Bildes geeignet. Der Eingang bleibt in diesem "
    "Fall frei.");
} // namespace upmpicture

namespace {

const char *const FileGroup = "picFile";
constexpr TColor PanelColor = 0x808080;
constexpr TColor CaptionColor = 0x00FF00;

// Halves go to the even neighbour; a picture of extreme proportions cannot
// push a size beyond what an int holds.
int RoundEven(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

} // namespace

TEEListing *TPMPicture::Listing = nullptr;
TFLSet *TPMPicture::LoadSet = nullptr;
std::array<QPointer<QWidget>, TPMPicture::MaxPictures + 1> TPMPicture::FileRows;
QPointer<TEEEIntPaar> TPMPicture::SizeRow;

namespace {

// The caption in the picture's top left corner ends as far from its right edge as
// it begins from its left, elided, and takes the size of what it shows. A caption
// that gave way whole shows as the instrument's tooltip, over its picture.
void FitCaption(QLabel *caption, QWidget *instrument)
{
    ElideLabel(caption, caption->parentWidget()->width() - 2 * caption->x());
    caption->adjustSize();
    const QString whole = FullText(caption);
    TipWhenCut(instrument, GaveWayWhole(caption) ? QString() : whole, whole);
}

} // namespace

TPMPicture::TPMPicture(QWidget *owner) : TPMElement(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMPicture");
    IOMode = IOModeInput;
    PMFileLoadSet = LoadSet;
    resize(200, 200);
    ImagePanel = new QWidget(this);
    QPalette pal = ImagePanel->palette();
    pal.setColor(QPalette::Window, ToQColor(PanelColor));
    ImagePanel->setPalette(pal);
    ImagePanel->setAutoFillBackground(true);
    ImagePanel->setGeometry(InsideFrame());
    for (int i = 1; i <= MaxPictures; ++i) {
        auto *image = new TImage(ImagePanel);
        image->setGeometry(0, 0, ImagePanel->width(), ImagePanel->height());
        image->SetProportional(true);
        image->setVisible(i == CurrentIndex);
        Images[std::size_t(i)] = image;
    }
    NameLabel = CreatePlainLabel(ImagePanel, Qt::AlignLeft | Qt::AlignTop);
    NameLabel->move(4, 2);
    SetTextColor(NameLabel, CaptionColor);
    InitVal = 1;
    CyclicRefresh = true;
    PanelResize(this);
}

void TPMPicture::Refresh()
{
    TPMElement::Refresh();
    const int i = ValueIndex(GetValue(), PicQty);
    if (i == 0)
        HideByValue();
    else
        ShowByValue(i);
}

void TPMPicture::SetInitVal(double &x)
{
    TPMElement::SetInitVal(x);
    Refresh();
    UpdateEditComp(this);
}

void TPMPicture::UpdateCaption()
{
    SetWholeText(NameLabel, LedCaption(GetDenomText(), GetSourceText(), ShowDenom, ShowSource));
    FitCaption(NameLabel, this);
}

// Runs within resize events: the edit proxy is renewed by whoever resized.
void TPMPicture::PanelResize(QObject *)
{
    ImagePanel->setGeometry(InsideFrame());
    FitCaption(NameLabel, this);
    LayoutImage(CurrentIndex);
    ApplyViewMode();
    ShowSizeRows();
}

// In edit mode the instrument stays in sight with its first picture.
void TPMPicture::HideByValue()
{
    if (HideInRun)
        return;
    HideInRun = true;
    if (IsEditMode && IsEditMode())
        SelectPicture(1);
    else
        hide();
}

void TPMPicture::ShowByValue(int i)
{
    SelectPicture(i);
    if (HideInRun) {
        show();
        HideInRun = false;
    }
}

// A picture not shown while the instrument was resized is laid out anew.
void TPMPicture::SelectPicture(int i)
{
    if (i == CurrentIndex || i < 1 || i > MaxPictures)
        return;
    Images[std::size_t(CurrentIndex)]->hide();
    CurrentIndex = i;
    Images[std::size_t(i)]->show();
    ShowFailure();
    LayoutImage(i);
    ApplyViewMode();
}

// A named picture that cannot be shown, whatever the reason, is crossed out.
void TPMPicture::LoadPicture(int i)
{
    TImage *image = Images[std::size_t(i)];
    if (image->Load(PicFiles[std::size_t(i)]) != TPictureRead::Read)
        image->Clear();
    if (i != CurrentIndex)
        image->hide();
    ShowFailure();
}

// The image lets the mouse through to the panel under it.
void TPMPicture::ShowFailure()
{
    SetPlainToolTip(ImagePanel, Images[std::size_t(CurrentIndex)]->Failure().Text());
}

// Fit covers the whole panel, cropping what overhangs; the others fill it.
void TPMPicture::LayoutImage(int i)
{
    if (i < 1 || i > MaxPictures || i > PicQty)
        return;
    TImage *image = Images[std::size_t(i)];
    const int pw = ImagePanel->width(), ph = ImagePanel->height();
    if (image->IsEmpty()) { // what shows of it is the mark of a failed picture
        image->Place(QRect(0, 0, pw, ph));
        return;
    }
    image->SetProportional(ViewMode == ModeFit || ViewMode == ModeFixWidth || ViewMode == ModeFixHeight);
    image->SetStretch(ViewMode == ModeStretch);
    if (ViewMode != ModeFit) {
        image->Place(QRect(0, 0, pw, ph));
        return;
    }
    const double r = double(image->PictureSize().width()) / image->PictureSize().height();
    const double R = double(pw) / ph;
    if (r > R)
        image->Place(QRect(0, 0, RoundEven(ph * r), ph));
    else
        image->Place(QRect(0, 0, pw, RoundEven(pw / r)));
}

// A resize lays the instrument out again, which comes back here and ends
// once the size no longer changes. A side that follows the picture stops
// where an instrument may grow to, as the original size does.
void TPMPicture::ApplyViewMode()
{
    const TImage *image = Images[std::size_t(CurrentIndex)];
    if (image->IsEmpty())
        return;
    const QSize pic = image->PictureSize();
    const double r = double(pic.width()) / pic.height();
    const int f = FrameWidth();
    switch (ViewMode) {
    case ModeFixWidth: {
        int h = BoundExtent(RoundEven((width() - 2 * f) / r) + 2 * f);
        if (h != height())
            SetSizeY(h);
        break;
    }
    case ModeFixHeight: {
        int w = BoundExtent(RoundEven((height() - 2 * f) * r) + 2 * f);
        if (w != width())
            SetSizeX(w);
        break;
    }
    case ModeOrig:
        if (ImagePanel->size() != pic) {
            resize(BoundExtent(pic.width() + 2 * f), height());
            int h = BoundExtent(pic.height() + 2 * f);
            SetSizeY(h);
        }
        break;
    default: break;
    }
}

void TPMPicture::ShowSizeRows()
{
    if (!SizeRow || TPropertyEditor::CurrentElement != this)
        return;
    const bool widthFree = ViewMode != ModeFixHeight && ViewMode != ModeOrig;
    const bool heightFree = ViewMode != ModeFixWidth && ViewMode != ModeOrig;
    SizeRow->Edit1->setEnabled(widthFree);
    SizeRow->Edit2->setEnabled(heightFree);
    if (!widthFree)
        SizeRow->Edit1->setText(QString::number(width()));
    if (!heightFree)
        SizeRow->Edit2->setText(QString::number(height()));
}

void TPMPicture::GetViewMode(int &v)
{
    v = ViewMode;
    ShowSizeRows();
}

void TPMPicture::SetViewMode(int &v)
{
    if (v == ViewMode)
        return;
    ViewMode = v;
    for (int i = 1; i <= PicQty; ++i)
        LayoutImage(i);
    ApplyViewMode();
    ShowSizeRows();
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMPicture::ShowFileEntries()
{
    ShowIndexedEntries(FileRows, 2, PicQty, LoadSet, FileGroup);
    TPropertyEditor::Arrange();
}

// Runs before the file keys are written, so only the files in use are.
void TPMPicture::GetPicQty(int &v)
{
    v = PicQty;
    ShowFileEntries();
}

void TPMPicture::SetPicQty(int &v)
{
    Clamp(v, 1, MaxPictures);
    if (v == PicQty)
        return;
    PicQty = v;
    ShowFileEntries();
}

void TPMPicture::GetPicFile(int i, std::string &s)
{
    if (i >= 1 && i <= MaxPictures)
        s = PicFiles[std::size_t(i)];
}

// The name stays as given; where the file is looked for is the loader's matter.
void TPMPicture::SetPicFile(int i, std::string &s)
{
    if (i < 1 || i > MaxPictures)
        return;
    PicFiles[std::size_t(i)] = s;
    LoadPicture(i);
    LayoutImage(i);
    ApplyViewMode();
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMPicture::GetFont(TFont &f)
{
    GetControlFont(NameLabel, f);
}

void TPMPicture::SetFont(TFont &f)
{
    SetControlFont(NameLabel, f);
    FitCaption(NameLabel, this);
    UpdateEditComp(this);
}

void TPMPicture::BuildListing()
{
    using C = TPMPicture;
    using namespace upmpicture;
    BeginListing(Listing, spictitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEELinie::Add();
    TEEEAuswahlbox::Add(spicmodus, {spicmfit, spicmstretch, spicmfixedwidth, spicmfixedheight, spicmorigsize},
                        &C::GetViewMode, &C::SetViewMode);
    TEEELinie::Add();
    SizeRow = AddGeometryRows();
    TEEELinie::Add();
    TEEEIntFeld::Add(spicpicqty, &C::GetPicQty, &C::SetPicQty);
    // The file rows share one accessor pair; each row passes its index.
    const auto get = TEEAccessor<std::string>::Of<C>([](C *p, std::string &s) { p->GetPicFile(TEEEintrag::CurrentIndex, s); });
    const auto set = TEEAccessor<std::string>::Of<C>([](C *p, std::string &s) { p->SetPicFile(TEEEintrag::CurrentIndex, s); });
    for (int i = 1; i <= MaxPictures; ++i) {
        TEEEBildDatei *row = TEEEBildDatei::Add(spicfile.Text() + QStringLiteral(" (=%1)").arg(i), get, set);
        row->Indexed = true;
        row->SubIndex = i;
        row->setVisible(i == 1);
        FileRows[std::size_t(i)] = row;
    }
    TEEELinie::Add();
    TEEERealFeld::Add(spicinitval, &C::GetInitVal, &C::SetInitVal);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    AddFrameRows();
    TEEListing::Finish(Listing, 220, spicdescr);
}

void TPMPicture::BuildLoadSet()
{
    using C = TPMPicture;
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMPICTURE", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.Enum("viewMode", {"fit", "stretch", "fixWidth", "fixHeight", "orig"}, &C::GetViewMode, &C::SetViewMode);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Integer("picQty", &C::GetPicQty, &C::SetPicQty);
    for (int i = 1; i <= MaxPictures; ++i) {
        b.String(FileGroup + std::to_string(i), &C::GetPicFile, &C::SetPicFile);
        b.Indexed(FileGroup, i, i == 1);
    }
    b.Real("init", &C::GetInitVal, &C::SetInitVal);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
}
