/*
 * Shows a number from its formula as a row of binary LEDs, with an optional caption line above.
 * SetValue may run on any thread: it stores the value and posts an action. DoAction then turns the
 * value into bits with ShownBits and hands them to TLEDBar, which paints the requested part of
 * itself into Buffer for each paint event. PanelResize decides whether the caption line fits and
 * PlaceLine lays out the name and the number. The show-flag setters grow or shrink the element by
 * one line height through ShowLineChanged.
 */
#include "uPMMultiLED.h"

#include "uConvert.h"
#include "uEditMode.h"
#include "uPropertyEditor.h"
#include "uShape.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace upmmultiled {
const TResString smledtitel("upmmultiled.smledtitel", "LED-Leiste");
const TResString smlednumval("upmmultiled.smlednumval", "Numerischen Wert");
const TResString smledanzahl("upmmultiled.smledanzahl", "Bitbreite");
const TResString smlednachtcol("upmmultiled.smlednachtcol", "Nachtfarbe");
const TResString smledleuchtcol("upmmultiled.smledleuchtcol", "Leuchtfarbe");
const TResString smleddescr("upmmultiled.smleddescr",
    "LED-Leiste zur binären Anzeige von Zahlen. Die über den Eingang empfangene Zahl wird auf ganze "
    "Zahlen gerundet und setzt oder löscht das Bit entsprechend ihrer Binärdarstellung. Zahlen die den "
    "Wertebereich übersteigen, werden innerhalb des gültigen Bereiches berücksichtigt. Die Bitbreite und "
    "damit die Anzahl der LEDs kann eingestellt werden. \r\n"
    "Beispiel: Ein Eingangswert von 5 setzt die 1. und 3. LED von rechts.");
} // namespace upmmultiled

// ---- the painted row ----

TLEDBar::TLEDBar(QWidget *parent) : QWidget(parent) {}

void TLEDBar::SetValue(std::int64_t v)
{
    // Any 64-bit value is accepted; only bits 0 to Bits-1 are drawn.
    LEDValue = v;
    update();
}

// The pixels left over after equal widths widen the rightmost LEDs by one each.
void TLEDBar::PaintBuffer()
{
    PaintBuffer(rect());
}

void TLEDBar::PaintBuffer(const QRect &part)
{
    const int w = width(), h = height();
    // The picture starts filled with SepColor, so whatever the LEDs leave uncovered reads as
    // separator.
    Buffer = PartPicture(part, ToQColor(SepColor));
    if (w <= 0 || h <= 0)
        return;
    QPainter p;
    BeginOnPart(p, Buffer);
    // Each of the Bits-1 separators takes 2 pixels. For w 200 and 8 bits that leaves 186 pixels,
    // 23 per LED with 2 over, so bits 0 and 1 get 24: 2·24 + 6·23 + 14 = 200.
    const int available = w - 2 * (Bits - 1);
    const int ledWidth = available / Bits;
    int extra = available % Bits;
    int x = w - 1;
    for (int i = 0; i < Bits; ++i) {
        // On a row narrower than its separators, available goes negative: the LEDs get no width
        // and extra never turns positive.
        int columns = std::max(ledWidth, 0);
        if (extra > 0) {
            ++columns;
            --extra;
        }
        // The LEDs are drawn right to left from x = w-1, so LED i shows bit i with bit 0
        // rightmost.
        const bool on = (LEDValue >> i) & 1;
        p.fillRect(x - columns + 1, 0, columns, h, ToQColor(on ? OnColor : OffColor));
        x -= columns;
        if (i < Bits - 1) {
            p.fillRect(x - 1, 0, 2, h, ToQColor(SepColor));
            x -= 2;
        }
    }
    // The mark that tells which end is bit 0.
    p.fillRect(w - 4, h - 4, 4, 4, ToQColor(SepColor));
}

// The picture of the part painted goes with the paint.
void TLEDBar::paintEvent(QPaintEvent *event)
{
    // Only the part Qt asks to repaint is drawn.
    PaintBuffer(PaintedPart(this, event));
    QPainter p(this);
    p.drawImage(Buffer.offset(), Buffer);
    // The picture is dropped after each paint, so no image is kept between paints.
    Buffer = QImage();
}

// ---- the instrument ----

namespace {

QLabel *CreateLineLabel(QWidget *parent, Qt::Alignment align)
{
    // The height is the font's text height, which PanelResize and ShowLineChanged use as the
    // caption line's height.
    QLabel *label = CreatePlainLabel(parent, align | Qt::AlignVCenter);
    label->resize(label->width(), GetTextHeight(label->font()));
    return label;
}

// The value as the caption line shows it: rounded, negative ones too.
QString RoundedText(double v)
{
    // nearbyint under the default rounding mode rounds ties to even: 2.5 shows 2 and -3.4 shows
    // -3. The 'f' format with 0 decimals keeps large values out of exponent notation.
    return QString::number(std::nearbyint(v), 'f', 0);
}

} // namespace

TEEListing *TPMMultiLED::Listing = nullptr;
TFLSet *TPMMultiLED::LoadSet = nullptr;

TPMMultiLED::TPMMultiLED(QWidget *owner) : TPMElement(owner)
{
    // LoadSet is copied here, so it has to be built before the first element is created.
    PMFileLoadSet = LoadSet;
    ElementType = TypeCode;
    SetTypeName("PMMultiLed");
    IOMode = IOModeInput;
    resize(200, 40);
    NameLabel = CreateLineLabel(this, Qt::AlignLeft);
    ValueLabel = CreateLineLabel(this, Qt::AlignRight);
    LEDBar = new TLEDBar(this);
    LEDBar->Bits = 8;
    LEDBar->OnColor = DefaultOnColor;
    LEDBar->OffColor = OffColorOf(DefaultOnColor);
    // A placeholder box; PanelResize below places the row for the actual frame and caption.
    LEDBar->setGeometry(6, 6, width() - 12, height() - 12);
    LEDBar->SetValue(0);
    Frame()->SetBrushColor(0xC0C0C0);
    StoreValue(0);
    CyclicRefresh = false;
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMMultiLED::SetValue(double x)
{
    TPMElement::SetValue(x);
    // Painting is left to DoAction on the GUI thread.
    PostLatestAction(0);
}

std::uint32_t TPMMultiLED::ShownBits(double v)
{
    const double n = std::nearbyint(v);
    // !(n >= 0) is true for NaN as well as for negatives. Infinities are refused before fmod,
    // which would give NaN for them. Example: 4294967301 keeps its low 32 bits, 5.
    if (!(n >= 0) || std::isinf(n))
        return 0;
    // Exact for every double: those beyond 2^53 are whole numbers anyway.
    return std::uint32_t(std::fmod(n, 4294967296.0));
}

void TPMMultiLED::DoAction(int)
{
    // The value label shows the lit bits as an unsigned number, so 4294967301 reads 5.
    const std::uint32_t bits = ShownBits(GetValue());
    LEDBar->SetValue(bits);
    SetWholeText(ValueLabel, ShowValue ? QString::number(bits) : QString());
    // The label's new text may change its width, so the line is laid out again.
    PanelResize(this);
}

void TPMMultiLED::UpdateCaption()
{
    TCaption caption;
    // The caption is the name, then "=" and the formula, then a closing "=" before the number when
    // a name or formula precedes it.
    if (ShowDenom)
        caption.Outside(GetDenomText());
    if (ShowSource)
        caption.Own("=").Outside(GetSourceText());
    if (ShowValue && (ShowDenom || ShowSource))
        caption.Own("=");
    SetWholeText(NameLabel, caption.Text());
    SetWholeText(ValueLabel, ShowValue ? RoundedText(GetValue()) : QString());
    PanelResize(this);
}

// The LEDs are what the row is for: the caption line stands above them only where
// it leaves them MinLEDHeight, and only while it shows something of what it has
// to say. A line that gives way gives its room back to the LEDs and shows whole
// as their tooltip.
void TPMMultiLED::PanelResize(QObject *)
{
    if (!LEDBar)
        return;
    const int f = FrameWidth(), w = width(), h = height();
    // The line is laid out first, so its full text is known even if it then gives way.
    const QString line = ShowsLine() ? PlaceLine() : QString();
    const bool says = !NameLabel->text().isEmpty() || !ValueLabel->text().isEmpty();
    // The line needs a show flag, enough room above MinLEDHeight, and either visible text on its
    // labels or an empty full text.
    const bool lineShown =
        ShowsLine() && LabelRoom(h - 2 * f, MinLEDHeight) >= NameLabel->height() && (says || line.isEmpty());
    NameLabel->setVisible(lineShown);
    ValueLabel->setVisible(lineShown);
    const int top = lineShown ? f + NameLabel->height() : f;
    // The row fills the frame's inside below the line, or all of it when the line is hidden.
    LEDBar->setGeometry(f, top, w - 2 * f, h - top - f);
    TipWhenCut(LEDBar, lineShown ? line : QString(), line);
}

// Returns the line's whole text.
QString TPMMultiLED::PlaceLine()
{
    const int f = FrameWidth(), w = width(), lineHeight = NameLabel->height();
    // Fitted in its place and shown, for a hidden number would take no room.
    NameLabel->move(f, f);
    ValueLabel->move(ValueLabel->x(), f);
    ValueLabel->show();
    // FitCaptionedNumber returns the name's width within the inside width less 3 pixels; the
    // number takes the rest.
    const int nameWidth = FitCaptionedNumber(NameLabel, ValueLabel, w - 2 * f - 3);
    NameLabel->setGeometry(f, f, nameWidth, lineHeight);
    ValueLabel->setGeometry(nameWidth + f, f, w - nameWidth - 2 * f - 3, lineHeight);
    return FullText(NameLabel) + FullText(ValueLabel);
}

void TPMMultiLED::ShowLineChanged(bool hadLine)
{
    const int lineHeight = NameLabel->height();
    // Changing the element's height by one line keeps the LEDs' height when the line appears or
    // goes. Example: 40 high with a 16-pixel line becomes 56.
    int h = height();
    if (ShowsLine() && !hadLine)
        h += lineHeight;
    else if (!ShowsLine() && hadLine)
        h -= lineHeight;
    SetSizeY(h);
    TPropertyEditor::Refresh();
    UpdateCaption();
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMMultiLED::SetFrameColor(TColor &c)
{
    TPMElement::SetFrameColor(c);
    // The frame colour also paints the row's separators and background, and the row is repainted
    // only when that colour changes.
    if (LEDBar->SepColor != c) {
        LEDBar->SepColor = c;
        LEDBar->update();
    }
    UpdateEditComp(this);
}

void TPMMultiLED::SetBits(int &v)
{
    // Clamp writes 2 to 32 back into v, so the caller sees the width actually used; the row is
    // repainted only on a change.
    Clamp(v, MinBits, MaxBits);
    if (v != LEDBar->Bits) {
        LEDBar->Bits = v;
        LEDBar->update();
    }
    UpdateEditComp(this);
}

void TPMMultiLED::SetOnColor(TColor &c)
{
    LEDBar->OnColor = c;
    // Choosing a light colour resets the night colour to its dimmed form.
    LEDBar->OffColor = OffColorOf(c);
    LEDBar->update();
    // The listing is refreshed so that it shows the new night colour.
    TPropertyEditor::Refresh();
    UpdateEditComp(this);
}

void TPMMultiLED::SetOffColor(TColor &c)
{
    LEDBar->OffColor = c;
    // Re-posting the current value repaints the row through DoAction.
    SetValue(GetValue());
    UpdateEditComp(this);
}

void TPMMultiLED::SetShowDenom(bool &b)
{
    // The line's state is taken before the flag changes, so ShowLineChanged can tell whether to
    // add or remove a line's height.
    const bool hadLine = ShowsLine();
    ShowDenom = b;
    ShowLineChanged(hadLine);
}

void TPMMultiLED::SetShowSource(bool &b)
{
    const bool hadLine = ShowsLine();
    ShowSource = b;
    ShowLineChanged(hadLine);
}

void TPMMultiLED::SetShowValue(bool &b)
{
    const bool hadLine = ShowsLine();
    ShowValue = b;
    ShowLineChanged(hadLine);
}

void TPMMultiLED::GetFont(TFont &f) { GetControlFont(NameLabel, f); }

void TPMMultiLED::SetFont(TFont &f)
{
    for (QLabel *label : {NameLabel, ValueLabel}) {
        SetControlFont(label, f);
        // Each label's height follows the font, so the caption line takes the new text height.
        label->resize(label->width(), GetTextHeight(label->font()));
    }
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMMultiLED::BuildListing()
{
    using C = TPMMultiLED;
    BeginListing(Listing, upmmultiled::smledtitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    // The formula row, with its show flag.
    TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmmultiled::smlednumval, upmcontrols::spmshow, &C::GetShowValue, &C::SetShowValue);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEIntFeld::Add(upmmultiled::smledanzahl, &C::GetBits, &C::SetBits);
    TEEEFarbe::Add(upmmultiled::smlednachtcol, &C::GetOffColor, &C::SetOffColor);
    TEEEFarbe::Add(upmmultiled::smledleuchtcol, &C::GetOnColor, &C::SetOnColor);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    TEEEFarbe::Add(upmcontrols::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    AddFrameRows();
    TEEListing::Finish(Listing, 200, upmmultiled::smleddescr);
}

void TPMMultiLED::BuildLoadSet()
{
    using C = TPMMultiLED;
    // Built once. The setters are the same ones the listing uses, so loaded values pass through
    // the same clamps, e.g. "bits" to 2..32.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMMultiLED", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.Bool("showValue", &C::GetShowValue, &C::SetShowValue);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Integer("bits", &C::GetBits, &C::SetBits);
    b.Color("ledColor", &C::GetOnColor, &C::SetOnColor);
    b.Color("ledOffColor", &C::GetOffColor, &C::SetOffColor);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("backGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
}
