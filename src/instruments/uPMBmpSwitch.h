#pragma once
// `TPMBmpSwitch`: a two-position switch drawn from pictures, one per position
// and a highlighted one over each while the mouse is on it. Each click flips
// the position and sends a frame ending in the new position's digit.

#include "uPMBmpControl.h"
#include "uPMButton.h"

#include <string>

namespace upmbmpswitch {
extern const TResString sbmpswiname, sbmpswititel, sbmpswistandard, sbmpswifreitext, sbmpswifreizahl;
extern const TResString sbmpswiausgabetext, sbmpswiausgabewert, sbmpswiswitchpos0, sbmpswiswitchpos1;
extern const TResString sbmpswiswitchpos0marked, sbmpswiswitchpos1marked, sbmpswidescr;
} // namespace upmbmpswitch

class TPMBmpSwitch : public TPMBmpControl, public TSendModes {
    Q_OBJECT
public:
    static constexpr int TypeCode = 20;
    enum TMode : int { ModeStandard = 0, ModeFreeText = 1, ModeFreeNumber = 2 };

    explicit TPMBmpSwitch(QWidget *owner);
    // A new bitmap switch on the active sheet.
    static TPMBmpSwitch *ElemCreate() { return CreateOnActiveSheet<TPMBmpSwitch>(); }

    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    void Send(const std::string &payload) { SendPayload(payload); }
    // Flips the position and sends it; the position flips also when nothing can be sent.
    void B1MouseClick();
    void UpdateFace() override;
    // A custom position-0 face never shows the built-in highlighted ones.
    void UpdateImageFlags() override;

    // Faces 1 to 4, as their files number them.
    TImage *Image0 = nullptr;
    TImage *Image1 = nullptr;
    TImage *Image0Marked = nullptr;
    TImage *Image1Marked = nullptr;
    bool SwitchOff = true;
    bool UseMarked0 = true;
    bool UseMarked1 = true;

protected:
    void Click() override { B1MouseClick(); }

private:
    static TModeEntries ModeEntries;
};
