/*
 * Implements the push button together with the caption and click-payload helpers and the
 * sending-mode support it shares with the bitmap controls. TSendModes keeps Mode, FreeText and
 * FreeNumber. Its mode getter and setter call ShowModeEntries, which through TModeEntries shows
 * the matching free row and enables the matching save key. A click travels from the QPushButton's
 * clicked signal to B1MouseClick and ClickPayload. Press and release reach B1MouseDown and
 * B1MouseUp through the event filter and send only in ModeDoubleNotify.
 */
#include "uPMButton.h"

#include "uFaceButton.h"
#include "uPropertyEditor.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace upmbutton {
const TResString sbuttitel("upmbutton.sbuttitel", "Taster");
const TResString sbutstandard("upmbutton.sbutstandard", "Standard (F1)");
const TResString sbutonoff("upmbutton.sbutonoff", "Ein-Aus-Signal (F1+F0)");
const TResString sbutfreitext("upmbutton.sbutfreitext", "Freitext Zeichen (S)");
const TResString sbutfreizahl("upmbutton.sbutfreizahl", "Freitext Zahl (F)");
const TResString sbutausgabetext("upmbutton.sbutausgabetext", "Ausgabetext (S):");
const TResString sbutausgabewert("upmbutton.sbutausgabewert", "Ausgabewert (F):");
const TResString sbutdescr("upmbutton.sbutdescr",
    "Sendet beim Drücken des Tasters den Wert 1 als Zahlenwert (\"F\"). Im Modus \"Ein-Aus-Signal\" "
    "wird beim Durchdrücken des Tasters der Wert 1 und beim Loslassen der Wert 0 gesendet.\n"
    "Bsp: Mit Ausgang \"#5\" erzeugt ein Drücken den Befehl \"#5F1;\"");
} // namespace upmbutton

TEEListing *TPMButton::Listing = nullptr;
TFLSet *TPMButton::LoadSet = nullptr;
// This ModeEntries belongs to the push button class alone; the bitmap switch keeps its own.
TModeEntries TPMButton::ModeEntries;

// Parts are added in order: the name, a blank only when both parts are shown, then "=>" and the
// output. With neither shown, nothing is added.
QString ButtonCaption(const std::string &denom, const std::string &source, bool showDenom, bool showSource)
{
    TCaption caption;
    if (showDenom)
        caption.Outside(denom);
    if (showDenom && showSource)
        caption.Own(" ");
    if (showSource)
        caption.Own("=>").Outside(source);
    return caption.Text();
}

// ModeDoubleNotify falls to the default and yields an empty payload, so a click sends nothing in
// that mode; its frames come from press and release instead.
std::string ClickPayload(int mode, const std::string &freeText, double freeNumber)
{
    switch (mode) {
    case TPMButton::ModeStandard: return "F1";
    case TPMButton::ModeFreeText: return TextPayload(freeText);
    case TPMButton::ModeFreeNumber: return NumberPayload(freeNumber);
    default: return std::string();
    }
}

// Rows are QPointers that clear when the listing frees them, and the entries stay null until
// AddKeys runs. So Show works before either the listing or the load set exists, and it always
// rearranges the editor.
void TModeEntries::Show(bool text, bool number)
{
    if (TextRow)
        TextRow->setVisible(text);
    if (NumberRow)
        NumberRow->setVisible(number);
    if (TextEntry)
        TextEntry->Enabled = text;
    if (NumberEntry)
        NumberEntry->Enabled = number;
    TPropertyEditor::Arrange();
}

void TModeEntries::AddRows(const QString &textCaption, const QString &numberCaption)
{
    auto *textRow = TEEEZeichenfeld::Add(textCaption, &TSendModes::GetFreeText, &TSendModes::SetFreeText);
    // Typing is limited here, and SetFreeText also cuts the stored text to MaxSendTextLength.
    LimitToSendText(textRow->Edit);
    textRow->hide();
    TextRow = textRow;
    NumberRow = TEEERealFeld::Add(numberCaption, &TSendModes::GetFreeNumber, &TSendModes::SetFreeNumber);
    NumberRow->hide();
}

void TSendModes::ShowModeEntries()
{
    // For the button, TextMode is 2 and NumberMode 3, so mode 0 or 1 shows neither row and leaves
    // both keys disabled.
    Entries.Show(Mode == TextMode, Mode == NumberMode);
}

void TSendModes::GetMode(int &v)
{
    // Reading the mode also refreshes the rows and key flags, so the element whose mode was read
    // last decides which free key is enabled.
    v = Mode;
    ShowModeEntries();
}

void TSendModes::SetMode(int &v)
{
    // The value is stored unchecked; a mode outside TMode makes a click send nothing.
    Mode = v;
    ShowModeEntries();
}

TPMButton::TPMButton(QWidget *owner)
    : TPMAnimElement(owner), TSendModes(ModeEntries, ModeFreeText, ModeFreeNumber)
{
    PMFileLoadSet = LoadSet;
    ElementType = TypeCode;
    SetTypeName("PMButton");
    IOMode = IOModeOutput;
    resize(100, 50);
    Button = new TFaceButton(this);
    // This first geometry holds only until PanelResize below recomputes it from the frame width.
    Button->setGeometry(6, 6, width() - 12, height() - 12);
    connect(Button, &QPushButton::clicked, this, &TPMButton::B1MouseClick);
    // Press and release are taken from the raw mouse events: they count for
    // every mouse button, not only the one that clicks.
    Button->installEventFilter(this);
    Frame()->SetBrushColor(0x707070);
    PanelResize(this);
    StoreDenom(upmbutton::sbuttitel.Text().toStdString());
    ShowDenom = true;
    UpdateCaption();
    UpdateEditComp(this);
    CyclicRefresh = false;
    Mode = ModeStandard;
    ShowAnim = true;
}

void TPMButton::UpdateCaption()
{
    const QString caption = ButtonCaption(GetDenomText(), GetSourceText(), ShowDenom, ShowSource);
    // The room the style gives the button's text; a caption too high for it gives way.
    QStyleOptionButton option;
    option.initFrom(Button);
    const QRect room = Button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, Button);
    // The caption is elided to the content width first. If even that single line is too high for
    // the room, the button shows no text rather than a clipped one.
    QString shown = ElideText(caption, Button->font(), room.width());
    if (!FitsInHeight(shown, Button->font(), room, Qt::AlignCenter, room))
        shown.clear();
    Button->setText(LiteralCaption(shown.toStdString()));
    TipWhenCut(Button, shown, caption);
}

// The button overlaps the frame line by one pixel on each side.
void TPMButton::PanelResize(QObject *)
{
    const int f = FrameWidth();
    // With frame width 2 and size 100 by 50, the button sits at 1,1 and is 98 by 48.
    Button->setGeometry(f - 1, f - 1, width() - 2 * f + 2, height() - 2 * f + 2);
    UpdateCaption();
}

void TPMButton::Send(const std::string &payload)
{
    SendPayload(payload);
}

void TPMButton::B1MouseClick()
{
    const std::string payload = ClickPayload(Mode, FreeText, FreeNumber);
    // An empty payload means the mode sends nothing on a click, so Send is not called.
    if (!payload.empty())
        Send(payload);
}

void TPMButton::B1MouseDown()
{
    // Together with B1MouseUp, a press and release in this mode sends "F1" then "F0"; the click
    // itself adds nothing.
    if (Mode == ModeDoubleNotify)
        Send("F1");
}

void TPMButton::B1MouseUp()
{
    if (Mode == ModeDoubleNotify)
        Send("F0");
}

bool TPMButton::eventFilter(QObject *watched, QEvent *event)
{
    // Events are ignored while the button is disabled. Each event still goes on to the base
    // filter, whose result is returned.
    if (watched == Button && Button->isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt reports the second press of a double click as MouseButtonDblClick, so treating it as
        // a press keeps "F1" and "F0" paired.
        case QEvent::MouseButtonDblClick: B1MouseDown(); break;
        case QEvent::MouseButtonRelease: B1MouseUp(); break;
        default: break;
        }
    }
    return TPMAnimElement::eventFilter(watched, event);
}

void TPMButton::GetFont(TFont &f) { GetControlFont(Button, f); }
void TPMButton::SetFont(TFont &f)
{
    // The caption is redone because the font changes both the room and the elision.
    SetFontOf(Button, f);
    UpdateCaption();
}

void TPMButton::BuildListing()
{
    using C = TPMButton;
    BeginListing(Listing, upmbutton::sbuttitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom,
                             &C::SetDenom, &C::GetShowDenom, &C::SetShowDenom);
    TEEEAusgangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEAuswahlbox::Add(upmcontrols::spmmodus,
                        {upmbutton::sbutstandard, upmbutton::sbutonoff, upmbutton::sbutfreitext,
                         upmbutton::sbutfreizahl},
                        &C::GetMode, &C::SetMode);
    // The free rows go directly under the mode box they depend on.
    ModeEntries.AddRows(upmbutton::sbutausgabetext, upmbutton::sbutausgabewert);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmcontrols::spmanimation, upmcontrols::spmshow, &C::GetShowAnim,
                         &C::SetShowAnim);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    AddFrameRows();
    TEEListing::Finish(Listing, 140, upmbutton::sbutdescr);
}

void TPMButton::BuildLoadSet()
{
    using C = TPMButton;
    // Later calls return at once, so the keys are added only once.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMBUTTON", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    // The words follow TMode order. Keeping "mode" before the free keys lets its getter enable the
    // one in use before they are reached.
    b.Enum("mode", {"standard", "doubleNotify", "freeText", "freeNumber"}, &C::GetMode, &C::SetMode);
    ModeEntries.AddKeys(b);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
    b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}
