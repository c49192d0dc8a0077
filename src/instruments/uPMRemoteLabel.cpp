/*
 * Builds the remote text label: the constructor lays a centred, word-wrapped 12-point label into a
 * 200×40 instrument, shows the initial text and stores it as the current string value. Refresh
 * shows the stored string only when the value is not numeric, Reset stores the initial text again,
 * and every change of text, font or size goes through FitText. BuildListing and BuildLoadSet
 * register the same accessors with the property editor and the project loader.
 */
#include "uPMRemoteLabel.h"

#include "uPropertyEditor.h"

#include <QLabel>

namespace upmremotelabel {
const TResString srlbltitel("upmremotelabel.srlbltitel", "Fernanzeige");
const TResString srlbldescr("upmremotelabel.srlbldescr",
    "Zeigt Zeichenfolge (\"S\") an, die über den in Signaleingang definierten Kanal eingeht.\r\n"
    "Bsp: Mit Eingang \"#5\" erscheint die Anzeige \"Eins\" beim Befehl \"#5SEins;\"");
const TResString srlblleer("upmremotelabel.srlblleer", "leer");
} // namespace upmremotelabel

TEEListing *TPMRemoteLabel::Listing = nullptr;
TFLSet *TPMRemoteLabel::LoadSet = nullptr;

TPMRemoteLabel::TPMRemoteLabel(QWidget *owner) : TPMElement(owner)
{
    // Copied at construction, so BuildLoadSet must have run before any label is made; otherwise
    // this stays null.
    PMFileLoadSet = LoadSet;
    ElementType = TypeCode;
    SetTypeName("PMRemoteLabel");
    IOMode = IOModeText;
    resize(200, 40);
    TextLabel = CreatePlainLabel(this, Qt::AlignCenter);
    TextLabel->setWordWrap(true);
    QFont font = TextLabel->font();
    font.setPointSize(12);
    TextLabel->setFont(font);
    TextLabel->setGeometry(8, 8, 184, 24);
    InitText = upmremotelabel::srlblleer.Text().toStdString();
    ShowText(InitText);
    StoreValue(0);
    StoreStrValue(InitText);
    CyclicRefresh = true;
    UpdateEditComp(this);
}

void TPMRemoteLabel::Refresh()
{
    TPMElement::Refresh();
    // A numeric value leaves the text already shown in place; only a stored string replaces it.
    if (!IsValueNumeric())
        ShowText(GetStrValue());
}

void TPMRemoteLabel::Reset()
{
    StoreStrValue(InitText);
    Refresh();
}

void TPMRemoteLabel::LayoutLabel()
{
    // Guards a layout asked for before TextLabel exists; the constructor calls resize before it
    // creates the label.
    if (!TextLabel)
        return;
    // The label fills the inside of the frame, so a wider frame leaves less room and the text is
    // fitted again.
    TextLabel->setGeometry(InsideFrame());
    FitText();
}

void TPMRemoteLabel::ShowText(const std::string &text)
{
    SetWholeText(TextLabel, QString::fromStdString(text));
    FitText();
}

// The text is what the label is for: wrapped into the box in whole lines, the
// last line that fits elided when more follows, and whole as the tooltip.
void TPMRemoteLabel::FitText()
{
    ElideWrappedLabel(TextLabel);
}

void TPMRemoteLabel::SetInitText(std::string &s)
{
    // Cut to MaxCaptionLength, the limit the listing's row also enforces through LimitToCaption,
    // so a loaded text cannot exceed what can be typed.
    InitText = CutToEditLength(s, MaxCaptionLength);
    ShowText(InitText);
    UpdateEditComp(this);
}

void TPMRemoteLabel::GetFont(TFont &f) { GetControlFont(TextLabel, f); }
void TPMRemoteLabel::SetFont(TFont &f)
{
    SetControlFont(TextLabel, f);
    // A new font changes line height and width, so the wrap and elision are redone.
    FitText();
    UpdateEditComp(this);
}

void TPMRemoteLabel::BuildListing()
{
    using C = TPMRemoteLabel;
    BeginListing(Listing, upmremotelabel::srlbltitel);
    TEEEZeichenfeld::Add(upmcontrols::spmname, &C::GetDenom, &C::SetDenom);
    TEEEEingang::Add(&C::GetSource, &C::SetSource);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    auto *initRow = TEEEZeichenfeld::Add(upmcontrols::spminitval, &C::GetInitText, &C::SetInitText);
    LimitToCaption(initRow->Edit);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    TEEEFarbe::Add(upmcontrols::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    AddFrameRows();
    TEEListing::Finish(Listing, 100, upmremotelabel::srlbldescr);
}

void TPMRemoteLabel::BuildLoadSet()
{
    using C = TPMRemoteLabel;
    // Returns once built, so repeated calls keep one set.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMREMOTELABEL", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.String("initVal", &C::GetInitText, &C::SetInitText);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
}
