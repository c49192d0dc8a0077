/*
 * Builds the bitmap switch. The constructor stacks four picture faces and the caption label in one
 * box sized to the position-0 picture. A click flips SwitchOff, updates which faces are visible
 * and sends a frame for the new position in the mode that TSendModes keeps. A highlighted face
 * appears only while MouseOver is set and its use flag, refreshed by UpdateImageFlags, allows it.
 * BuildListing and BuildLoadSet fill the class-wide listing and save set, whose free-text and
 * free-number rows and keys are shown or enabled through the shared ModeEntries.
 */
#include "uPMBmpSwitch.h"

#include "uBmpFace.h"
#include "uPropertyEditor.h"
#include "uTerminal.h"

#include <QLabel>

namespace upmbmpswitch {
// Each text pairs a resource key with its default wording, read through Text() by the caption, the
// listing and its description.
const TResString sbmpswiname("upmbmpswitch.sbmpswiname", "Schalter");
const TResString sbmpswititel("upmbmpswitch.sbmpswititel", "Bitmap-Schalter");
const TResString sbmpswistandard("upmbmpswitch.sbmpswistandard", "Standard (F)");
const TResString sbmpswifreitext("upmbmpswitch.sbmpswifreitext", "Freitext Zeichen (S)");
const TResString sbmpswifreizahl("upmbmpswitch.sbmpswifreizahl", "Freitext Zahl (F)");
const TResString sbmpswiausgabetext("upmbmpswitch.sbmpswiausgabetext", "Ausgabetext (S):");
const TResString sbmpswiausgabewert("upmbmpswitch.sbmpswiausgabewert", "Ausgabewert (F):");
const TResString sbmpswiswitchpos0("upmbmpswitch.sbmpswiswitchpos0", "Schaltstellung 0");
const TResString sbmpswiswitchpos1("upmbmpswitch.sbmpswiswitchpos1", "Schaltstellung 1");
const TResString sbmpswiswitchpos0marked("upmbmpswitch.sbmpswiswitchpos0marked", "Stellung 0 markiert");
const TResString sbmpswiswitchpos1marked("upmbmpswitch.sbmpswiswitchpos1marked", "Stellung 1 markiert");
const TResString sbmpswidescr("upmbmpswitch.sbmpswidescr",
    "Die Bitmap-Instrumente können durch die zugewiesenen Bilddateien eine beliebige Gestalt annehmen. "
    "Die Größe bestimmt sich aus der Bitmap.\n"
    "Wechselt beim Drücken die Schalterstellung und sendet entsprechend den Wert 0 oder 1 als Zahlenwert "
    "(\"F\"). Im Modus Freitext und Freizahl kann dem Wert der Schaltstellung ein beliebiger Text "
    "vorangestellt werden");
} // namespace upmbmpswitch

// The constructor copies LoadSet into PMFileLoadSet, so a switch created before BuildLoadSet keeps
// a null load set.
TEEListing *TPMBmpSwitch::Listing = nullptr;
TFLSet *TPMBmpSwitch::LoadSet = nullptr;
// One ModeEntries serves every switch: its rows and keys follow whichever switch last read or set
// its mode.
TModeEntries TPMBmpSwitch::ModeEntries;

// TSendModes learns which modes send the free text and the free number; ModeStandard shows neither
// row.
TPMBmpSwitch::TPMBmpSwitch(QWidget *owner)
    : TPMBmpControl(owner), TSendModes(ModeEntries, ModeFreeText, ModeFreeNumber)
{
    ElementType = TypeCode;
    SetTypeName("PMBmpSwitch");
    PMFileLoadSet = LoadSet;
    resize(55, 88);
    // Both highlighted faces start with one overlay for either position.
    Image0 = NewFace(1, "PMBmpSwitchOff", true);
    Image1 = NewFace(2, "PMBmpSwitchOn", false);
    Image0Marked = NewFace(3, "PMBmpSwitchMarked", false);
    Image1Marked = NewFace(4, "PMBmpSwitchMarked", false);
    StoreDenom(upmbmpswitch::sbmpswiname.Text().toStdString());
    UpdateCaption();
    // Replaces the 55 by 88 from resize with the size of face 1's picture.
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMBmpSwitch::PanelResize(QObject *)
{
    // The switch takes face 1's picture size, and every other face and the caption label get that
    // same box.
    FitTo(Image0->PictureSize(), {Image0, Image1, Image0Marked, Image1Marked, CaptionLabel});
}

void TPMBmpSwitch::B1MouseClick()
{
    // The flip comes first, so the frame carries the new position: from the starting off state the
    // first click sends "1". In ModeFreeText with FreeText "A" the text sent is "A1". In
    // ModeFreeNumber the digit is appended after the number payload rather than added to the
    // number.
    SwitchOff = !SwitchOff;
    UpdateFace();
    const std::string digit = SwitchOff ? "0" : "1";
    switch (Mode) {
    case ModeStandard: Send(NumberPayload(digit)); break;
    case ModeFreeText: Send(TextPayload(FreeText + digit)); break;
    case ModeFreeNumber: Send(NumberPayload(FreeNumber) + digit); break;
    default: break;
    }
}

void TPMBmpSwitch::UpdateFace()
{
    // Exactly one position face is visible; a highlighted face also needs the matching position,
    // MouseOver and its use flag.
    Image0->setVisible(SwitchOff);
    Image1->setVisible(!SwitchOff);
    Image0Marked->setVisible(SwitchOff && MouseOver && UseMarked0);
    Image1Marked->setVisible(!SwitchOff && MouseOver && UseMarked1);
}

void TPMBmpSwitch::UpdateImageFlags()
{
    // UpdateFace reads these flags, so call it after they change for the faces to follow.
    UseMarked0 = MayUseFace(3);
    UseMarked1 = MayUseFace(4);
}

void TPMBmpSwitch::BuildListing()
{
    using C = TPMBmpSwitch;
    using namespace upmbmpswitch;
    // Rows follow in this order: mode box, the two free-value rows (hidden until a mode shows
    // one), then the file rows in face order 1 to 4.
    BeginBmpListing(Listing, sbmpswititel);
    TEEEAuswahlbox::Add(upmcontrols::spmmodus, {sbmpswistandard, sbmpswifreitext, sbmpswifreizahl}, &C::GetMode,
                        &C::SetMode);
    ModeEntries.AddRows(sbmpswiausgabetext, sbmpswiausgabewert);
    AddFileRows({&sbmpswiswitchpos0, &sbmpswiswitchpos1, &sbmpswiswitchpos0marked, &sbmpswiswitchpos1marked});
    FinishBmpListing(Listing, 180, sbmpswidescr);
}

void TPMBmpSwitch::BuildLoadSet()
{
    using C = TPMBmpSwitch;
    // Later calls return at once, so the keys are added only once.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMBmpSwitch", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    AddHeadKeys(b);
    // The words are listed in TMode order. "mode" comes before the free keys so that its getter
    // can enable the key in use before they are reached.
    b.Enum("mode", {"standard", "freeText", "freeNumber"}, &C::GetMode, &C::SetMode);
    ModeEntries.AddKeys(b);
    // Key names are numbered in face order: fileImage1 is face 1, position 0.
    AddFileKeys(b, {"fileImage1", "fileImage2", "fileImage3", "fileImage4"});
    AddTailKeys(b);
}
