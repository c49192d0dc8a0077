/*
 * Implements a single LED whose fill colour is picked by its value from a table of colours, plus
 * its caption, its editor listing and its file keys. Refresh maps the current value through
 * ValueIndex over ColorQty colours into LedColors and paints the frame with it. The colour count
 * decides which colour rows the editor shows and which indexed colour keys are used, both through
 * ShowColorEntries. Changing the count or a colour feeds the value back in and refreshes at once,
 * so the LED does not wait for a run.
 */
#include "uPMled.h"

#include "uConvert.h"
#include "uPropertyEditor.h"
#include "uShape.h"

#include <QLabel>
#include <algorithm>

namespace upmled {
const TResString sledtitel("upmled.sledtitel", "LED-Anzeige");
const TResString sledcolqty("upmled.sledcolqty", "Anzahl Farben");
const TResString slednachtcol("upmled.slednachtcol", "Nachtfarbe");
const TResString sledleuchtcol("upmled.sledleuchtcol", "LeuchtFarbe");
const TResString sleddescr("upmled.sleddescr",
    "Einzelne LED. Die Anzahl der Leuchtfarben kann bis maximal 10 Farben eingestellt werden. Jeder "
    "Farbe ist ein Index zugeordnet (0;1;2;3...) über welchen sie über den Eingang angewählt werden "
    "kann. Ein Eingangswert von 0 zeigt die Nachtfarbe, ein Wert von 1 die Leuchtfarbe 1 usw.. "
    "Zwischenwerte werden aufgerundet.");
} // namespace upmled

namespace {
constexpr TColor LabelColor = 0x808080;
const char *const ColorGroup = "ledColor";
} // namespace

// The name is shown only with showDenom; with showSource the formula follows after an "=" that
// belongs to the caption.
QString LedCaption(const std::string &denom, const std::string &source, bool showDenom, bool showSource)
{
    TCaption caption;
    if (showDenom)
        caption.Outside(denom);
    if (showSource)
        caption.Own("=").Outside(source);
    return caption.Text();
}

QLabel *CreateLedLabel(QWidget *parent)
{
    QLabel *label = CreatePlainLabel(parent, Qt::AlignCenter);
    SetTextColor(label, LabelColor);
    return label;
}

const TPMled::TColors TPMled::DefaultColors = {0x001122, 0x07F113, 0x0000FF, 0x00FFFF, 0x0080FF, 0xFF5413,
                                               0x8000FF, 0xFFFF00, 0x008080, 0x008000, 0xF5F5F5};
TEEListing *TPMled::Listing = nullptr;
TFLSet *TPMled::LoadSet = nullptr;
std::array<QPointer<QWidget>, TPMled::MaxColors + 1> TPMled::ColorRows;

TPMled::TPMled(QWidget *owner) : TPMElement(owner)
{
    // Copies the load set as it is now, so BuildLoadSet must have run before the first LED is
    // made.
    PMFileLoadSet = LoadSet;
    ElementType = TypeCode;
    SetTypeName("PMLed");
    IOMode = IOModeInput;
    resize(50, 50);
    NameLabel = CreateLedLabel(this);
    Frame()->SetBrushColor(LedColors[0]);
    // The LED starts at value 0 with the brush set from LedColors[0].
    StoreValue(0);
    CyclicRefresh = true;
    PanelResize(this);
    UpdateEditComp(this);
}

TColor TPMled::ColorOf(double v) const
{
    // ValueIndex gets ColorQty, the number of light colours in use, so a value can never pick a
    // colour row that is hidden.
    return LedColors[ValueIndex(v, ColorQty)];
}

TColor TPMled::ShownColor() const
{
    return Frame()->BrushColor();
}

// A text on the channel leaves the colour of the last number.
void TPMled::Refresh()
{
    TPMElement::Refresh();
    // The colour is worked out anew at each refresh from the stored value.
    Frame()->SetBrushColor(ColorOf(GetValue()));
}

void TPMled::UpdateCaption()
{
    SetWholeText(NameLabel, LedCaption(GetDenomText(), GetSourceText(), ShowDenom, ShowSource));
    // The new text is elided again to the label's current width.
    PanelResize(this);
}

void TPMled::PanelResize(QObject *)
{
    // Returns early while the label does not exist yet, for example before the constructor has
    // made it.
    if (!NameLabel)
        return;
    NameLabel->setGeometry(InsideFrame());
    ElideLabel(NameLabel, NameLabel->width());
}

void TPMled::ShowColorEntries()
{
    // Shows the colour rows and marks the indexed "ledColor" keys for the colours in use, then
    // lays the editor out again for the changed row set.
    ShowIndexedEntries(ColorRows, 2, ColorQty, LoadSet, ColorGroup);
    TPropertyEditor::Arrange();
}

// Runs before the colour keys are written, so only the colours in use are.
void TPMled::GetColorQty(int &v)
{
    v = ColorQty;
    ShowColorEntries();
}

void TPMled::SetColorQty(int &v)
{
    // v is a reference, so the caller also sees the clamped value: 0 becomes 1 and anything above
    // MaxColors becomes MaxColors.
    Clamp(v, 1, MaxColors);
    // Setting the same count again redraws nothing.
    if (v == ColorQty)
        return;
    ColorQty = v;
    ShowColorEntries();
    // The value may now choose another colour.
    SetValue(GetValue());
    Refresh();
    UpdateEditComp(this);
}

void TPMled::GetLedColor(int i, TColor &c)
{
    // An index outside 0..MaxColors leaves c as it was.
    if (i >= 0 && i <= MaxColors)
        c = LedColors[i];
}

// The new colour shows at once, also while no run refreshes the LED.
void TPMled::SetLedColor(int i, TColor &c)
{
    // An out-of-range index is ignored without any redraw.
    if (i < 0 || i > MaxColors)
        return;
    LedColors[i] = c;
    // Feeding the value back in with the new colour in place lets the following Refresh paint it.
    SetValue(GetValue());
    Refresh();
    UpdateEditComp(this);
}

void TPMled::GetFont(TFont &f) { GetControlFont(NameLabel, f); }
void TPMled::SetFont(TFont &f)
{
    SetFontOf(NameLabel, f);
    PanelResize(this);
}

void TPMled::BuildListing()
{
    using C = TPMled;
    BeginListing(Listing, upmled::sledtitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEIntFeld::Add(upmled::sledcolqty, &C::GetColorQty, &C::SetColorQty);
    TEEEFarbe::Add(upmled::slednachtcol.Text() + QStringLiteral(" (=0)"), &C::GetNightColor, &C::SetNightColor);
    // The light colour rows share one accessor pair; each row passes its index.
    const auto get = TEEAccessor<TColor>::Of<C>([](C *led, TColor &c) { led->GetLedColor(TEEEintrag::CurrentIndex, c); });
    const auto set = TEEAccessor<TColor>::Of<C>([](C *led, TColor &c) { led->SetLedColor(TEEEintrag::CurrentIndex, c); });
    for (int i = 1; i <= MaxColors; ++i) {
        TEEEFarbe *row = TEEEFarbe::Add(upmled::sledleuchtcol.Text() + QStringLiteral(" (=%1)").arg(i), get, set);
        row->Indexed = true;
        row->SubIndex = i;
        // Only the first light colour row starts visible; ShowColorEntries shows the others once
        // ColorQty is read or set.
        row->setVisible(i == 1);
        // Kept so that ShowColorEntries can show and hide the row; the listing clears these
        // pointers when it frees its rows.
        ColorRows[i] = row;
    }
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    AddFrameRows();
    TEEListing::Finish(Listing, 160, upmled::sleddescr);
}

void TPMled::BuildLoadSet()
{
    using C = TPMled;
    // Built once; later calls keep the first set.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMLED", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    // The count comes before the colour keys, and reading it runs ShowColorEntries first, so only
    // the colours in use are written.
    b.Integer("colorQty", &C::GetColorQty, &C::SetColorQty);
    b.Color("ledOff", &C::GetNightColor, &C::SetNightColor);
    for (int i = 1; i <= MaxColors; ++i) {
        // Each colour gets its own key, the group name followed by its index, such as "ledColor3",
        // and all use the same indexed accessor pair.
        b.Color(ColorGroup + std::to_string(i), &C::GetLedColor, &C::SetLedColor);
        b.Indexed(ColorGroup, i, i == 1);
    }
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
}
