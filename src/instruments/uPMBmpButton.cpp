/*
 * Implements a bitmap push button on the shared bitmap-control base. The constructor creates three
 * faces: released, pressed and highlighted. Mouse input reaches the handlers through the caption
 * label; they set MouseIsDown and call UpdateFace, and they send according to the mode held by
 * TSendModes. In doubleNotify mode, press and release send F1 and F0, and a completed click sends
 * whatever ClickPayload gives for the mode. Picture files loaded later decide, through
 * UpdateImageFlags, whether the pressed and highlighted faces may show.
 */
#include "uPMBmpButton.h"

#include "uBmpFace.h"
#include "uPropertyEditor.h"

#include <QLabel>

namespace upmbmpbutton {
const TResString sbmpbutname("upmbmpbutton.sbmpbutname", "Taster");
const TResString sbmpbuttitel("upmbmpbutton.sbmpbuttitel", "Bitmap-Taster");
const TResString sbmpbutstandard("upmbmpbutton.sbmpbutstandard", "Standard (F1)");
const TResString sbmpbutonoff("upmbmpbutton.sbmpbutonoff", "Ein-Aus-Signal (F1+F0)");
const TResString sbmpbutfreitext("upmbmpbutton.sbmpbutfreitext", "Freitext Zeichen (S)");
const TResString sbmpbutfreizahl("upmbmpbutton.sbmpbutfreizahl", "Freitext Zahl (F)");
const TResString sbmpbutausgabetext("upmbmpbutton.sbmpbutausgabetext", "Ausgabetext (S):");
const TResString sbmpbutausgabewert("upmbmpbutton.sbmpbutausgabewert", "Ausgabewert (F):");
const TResString sbmpbutunpressed("upmbmpbutton.sbmpbutunpressed", "Taster ungedrückt");
const TResString sbmpbutpressed("upmbmpbutton.sbmpbutpressed", "Taster gedrückt");
const TResString sbmpbutmarked("upmbmpbutton.sbmpbutmarked", "Taster markiert");
const TResString sbmpbutdescr("upmbmpbutton.sbmpbutdescr",
    "Die Bitmap-Instrumente können durch die zugewiesenen Bilddateien eine beliebige Gestalt annehmen. "
    "Die Größe bestimmt sich aus der Bitmap.\n"
    "Sendet beim Drücken des Tasters den Wert 1 als Zahlenwert (\"F\"). Im Modus \"Ein-Aus-Signal\" "
    "wird beim Durchdrücken des Tasters der Wert 1 und beim Loslassen der Wert 0 gesendet.\n"
    "Bsp: Mit Ausgang \"#5\" erzeugt ein Drücken den Befehl \"#5F1;\"");
} // namespace upmbmpbutton

TEEListing *TPMBmpButton::Listing = nullptr;
TFLSet *TPMBmpButton::LoadSet = nullptr;
// The mode entries are shared by every button. BuildListing fills in their rows and BuildLoadSet
// their keys.
TModeEntries TPMBmpButton::ModeEntries;

TPMBmpButton::TPMBmpButton(QWidget *owner)
    : TPMBmpControl(owner), TSendModes(ModeEntries, TPMButton::ModeFreeText, TPMButton::ModeFreeNumber)
{
    ElementType = TypeCode;
    SetTypeName("PMBmpButton");
    PMFileLoadSet = LoadSet;
    resize(98, 40);
    // The indices follow TFace. Only the released face shows at first, and NewFace raises the
    // caption above each new face.
    ImageUp = NewFace(FaceUp, "PMBmpButtonUp", true);
    ImageDown = NewFace(FaceDown, "PMBmpButtonDown", false);
    ImageOver = NewFace(FaceOver, "PMBmpButtonOver", false);
    // Unlike the base class, the button shows its name by default.
    ShowDenom = true;
    StoreDenom(upmbmpbutton::sbmpbutname.Text().toStdString());
    UpdateCaption();
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMBmpButton::PanelResize(QObject *)
{
    // Only the released picture sets the size. All three faces and the caption take the same area
    // within the frame, whatever size the other pictures have.
    FitTo(ImageUp->PictureSize(), {ImageUp, ImageDown, ImageOver, CaptionLabel});
}

void TPMBmpButton::B1MouseClick()
{
    // An empty payload sends nothing.
    const std::string payload = ClickPayload(Mode, FreeText, FreeNumber);
    if (!payload.empty())
        Send(payload);
}

void TPMBmpButton::B1MouseDown()
{
    MouseIsDown = true;
    UpdateFace();
    // The event filter calls MouseUp before Click, so a doubleNotify press and release on the
    // label sends F1, then F0, and then whatever the click's payload is.
    if (Mode == TPMButton::ModeDoubleNotify)
        Send("F1");
}

void TPMBmpButton::B1MouseUp()
{
    MouseIsDown = false;
    UpdateFace();
    if (Mode == TPMButton::ModeDoubleNotify)
        Send("F0");
}

void TPMBmpButton::UpdateFace()
{
    // Pressed outranks highlighted, which outranks released, so exactly one face is visible. When
    // pressed with UseDownImage false, the highlighted or released face shows instead.
    const bool down = MouseIsDown && UseDownImage;
    const bool over = !down && MouseOver && UseOverImage;
    ImageDown->setVisible(down);
    ImageOver->setVisible(over);
    ImageUp->setVisible(!down && !over);
}

void TPMBmpButton::UpdateImageFlags()
{
    // If face 1 has its own file and face 2 has none, UseDownImage becomes false, and pressing
    // keeps the released picture.
    UseDownImage = MayUseFace(FaceDown);
    UseOverImage = MayUseFace(FaceOver);
}

void TPMBmpButton::BuildListing()
{
    using C = TPMBmpButton;
    using namespace upmbmpbutton;
    BeginBmpListing(Listing, sbmpbuttitel);
    // Both this list and the "mode" key's names index the same Mode, so they must stay in the same
    // order.
    TEEEAuswahlbox::Add(upmcontrols::spmmodus, {sbmpbutstandard, sbmpbutonoff, sbmpbutfreitext, sbmpbutfreizahl},
                        &C::GetMode, &C::SetMode);
    ModeEntries.AddRows(sbmpbutausgabetext, sbmpbutausgabewert);
    AddFileRows({&sbmpbutunpressed, &sbmpbutpressed, &sbmpbutmarked});
    FinishBmpListing(Listing, 200, sbmpbutdescr);
}

void TPMBmpButton::BuildLoadSet()
{
    using C = TPMBmpButton;
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMBMPBUTTON", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    AddHeadKeys(b);
    b.Enum("mode", {"standard", "doubleNotify", "freeText", "freeNumber"}, &C::GetMode, &C::SetMode);
    ModeEntries.AddKeys(b);
    // The keys map to faces 1, 2 and 3 in this order.
    AddFileKeys(b, {"fileImageUp", "fileImageDown", "fileImageOver"});
    AddTailKeys(b);
}
