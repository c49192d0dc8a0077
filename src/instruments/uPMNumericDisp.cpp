/*
 * Shows the instrument's value as a right-aligned number text, with a caption of name and formula
 * to its left. The constructor builds both labels and lays them out. Refresh formats the value
 * with Decimal and FixedDecimal and the optional unit, and UpdateCaption rebuilds the caption;
 * both end in PanelResize, which splits the line between the two labels. Each setter refreshes
 * what it affects and then calls UpdateEditComp. BuildListing fills the shared property-editor
 * listing and BuildLoadSet fills the shared file keys, both bound to the same getter and setter
 * pairs.
 */
#include "uPMNumericDisp.h"

#include "uConvert.h"
#include "uPropertyEditor.h"

#include <QLabel>
#include <algorithm>

namespace upmnumericdisp {
const TResString snumititel("upmnumericdisp.snumititel", "Numerische Digitalanzeige");
const TResString snumidecimal("upmnumericdisp.snumidecimal", "Nachkommastellen");
const TResString snumifixeddecim("upmnumericdisp.snumifixeddecim", "Feste Kommastellen");
const TResString snumidescr("upmnumericdisp.snumidescr",
    "Zeigt Zahlenwert numerisch an, der sich aus der in Eingang definierten Berechnungsvorschrift "
    "bestimmt. Eingangswerte müssen als Zahlenwert (\"F\") formatiert sein\n"
    "Bsp: Eingang \"#5+1\" führt mit Befehl \"#5F12,3;\" zur Anzeige \"13,3\"");
} // namespace upmnumericdisp

namespace {

// Both labels start at 12 points inside an 8-pixel inset; PanelResize replaces this geometry on
// every layout.
QLabel *CreateDisplayLabel(QWidget *parent, Qt::Alignment align)
{
    QLabel *label = CreatePlainLabel(parent, align | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    label->setGeometry(8, 8, 184, 24);
    return label;
}

} // namespace

TEEListing *TPMNumericDisp::Listing = nullptr;
TFLSet *TPMNumericDisp::LoadSet = nullptr;

TPMNumericDisp::TPMNumericDisp(QWidget *owner) : TPMElement(owner)
{
    // Copies the class-wide load set as it stands now, so BuildLoadSet has to run before any
    // display is created, or this element gets a null set.
    PMFileLoadSet = LoadSet;
    ElementType = TypeCode;
    SetTypeName("PMNumericDisp");
    IOMode = IOModeInput;
    resize(200, 40);
    ValueLabel = CreateDisplayLabel(this, Qt::AlignRight);
    ValueLabel->setText("0");
    NameLabel = CreateDisplayLabel(this, Qt::AlignLeft);
    StoreValue(0);
    SetValueIsNumeric(true);
    CyclicRefresh = true;
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMNumericDisp::Refresh()
{
    TPMElement::Refresh();
    // A value that is not numeric leaves the label showing its last number.
    if (!IsValueNumeric())
        return;
    TCaption text;
    text.Own(FormatDecimals(FloatToStr(GetValue()), Decimal, FixedDecimal));
    if (ShowUnit)
        text.Outside(UnitText);
    SetWholeText(ValueLabel, text.Text());
    PanelResize(this);
}

// The display has no initial value: the value reset always shows 0.
void TPMNumericDisp::Reset()
{
    StoreValue(0);
    SetValueIsNumeric(true);
    Refresh();
}

void TPMNumericDisp::UpdateCaption()
{
    TCaption caption;
    // Name and source each close with "=" and appear only when enabled and non-empty; with both
    // off, the name label is emptied.
    if (ShowName && !GetDenomText().empty())
        caption.Outside(GetDenomText()).Own("=");
    if (ShowSource && !GetSourceText().empty())
        caption.Outside(GetSourceText()).Own("=");
    SetWholeText(NameLabel, caption.Text());
    PanelResize(this);
}

// The name and the number share the line between 3 pixels inside both frame edges;
// the number label reaches left under the name's last pixels, its text right-aligned.
void TPMNumericDisp::PanelResize(QObject *)
{
    const int f = FrameWidth();
    const int labelHeight = height() - 2 * f;
    // The fit measures the texts in height in the labels' boxes: they take their
    // line first.
    NameLabel->setGeometry(f + 3, f, NameLabel->width(), labelHeight);
    ValueLabel->setGeometry(ValueLabel->x(), f, ValueLabel->width(), labelHeight);
    const QString unit = QString::fromStdString(ShowUnit ? UnitText : std::string());
    // Example: a width of 200 and a frame of 2 leave 190 pixels; a fitted name of 60 spans x 5 to
    // 65, and the number label then runs from 59 to 195, 3 pixels inside the right frame edge.
    const int nameWidth = FitCaptionedNumber(NameLabel, ValueLabel, width() - 2 * f - 6, unit);
    NameLabel->resize(nameWidth, labelHeight);
    ValueLabel->setGeometry(nameWidth + f - 3, f, std::max(0, width() - 2 * f - nameWidth), labelHeight);
}

void TPMNumericDisp::SetDecimal(int &v)
{
    // The clamped value is written back through the reference, so the caller sees, for example, 25
    // become 20.
    Clamp(v, 0, MaxDecimal);
    Decimal = v;
    // The current value is passed through SetValue again before the display refreshes with the new
    // decimal count.
    SetValue(GetValue());
    Refresh();
    UpdateEditComp(this);
}

void TPMNumericDisp::SetFixedDecimal(bool &b)
{
    FixedDecimal = b;
    Refresh();
    UpdateEditComp(this);
}

void TPMNumericDisp::SetUnit(std::string &s)
{
    // Units longer than MaxUnitLength characters are cut, not refused.
    UnitText = CutToChars(s, MaxUnitLength);
    Refresh();
    UpdateEditComp(this);
}

void TPMNumericDisp::SetShowUnit(bool &b)
{
    ShowUnit = b;
    Refresh();
    UpdateEditComp(this);
}

void TPMNumericDisp::GetFont(TFont &f) { GetControlFont(ValueLabel, f); }

void TPMNumericDisp::SetFont(TFont &f)
{
    // The font goes to both labels; GetFont reads it back from ValueLabel only.
    for (QLabel *label : {ValueLabel, NameLabel})
        SetControlFont(label, f);
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMNumericDisp::BuildListing()
{
    using C = TPMNumericDisp;
    // Rows appear in the editor in the order they are added here.
    BeginListing(Listing, upmnumericdisp::snumititel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom,
                             &C::SetDenom, &C::GetShowName, &C::SetShowName);
    TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmunit, upmcontrols::spmshow, &C::GetUnit,
                             &C::SetUnit, &C::GetShowUnit, &C::SetShowUnit);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEIntFeld::Add(upmnumericdisp::snumidecimal, &C::GetDecimal, &C::SetDecimal);
    TEEEAuswahlFeld::Add(upmnumericdisp::snumifixeddecim, QString(), &C::GetFixedDecimal,
                         &C::SetFixedDecimal);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    TEEEFarbe::Add(upmcontrols::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    AddFrameRows();
    TEEListing::Finish(Listing, 140, upmnumericdisp::snumidescr);
}

void TPMNumericDisp::BuildLoadSet()
{
    using C = TPMNumericDisp;
    // Later calls keep the first set, so each key is registered once.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMNUMERICDISP", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.String("unit", &C::GetUnit, &C::SetUnit);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Bool("showName", &C::GetShowName, &C::SetShowName);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.Bool("showUnit", &C::GetShowUnit, &C::SetShowUnit);
    b.Integer("decimal", &C::GetDecimal, &C::SetDecimal);
    b.Bool("fixedDecimal", &C::GetFixedDecimal, &C::SetFixedDecimal);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
}
