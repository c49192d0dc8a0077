#pragma once
// `TPMBmpButton`: a push button drawn from three pictures (released, pressed,
// under the mouse) that sends like the push button in its four modes. Its
// size is the released picture's within the frame.

#include "uPMBmpControl.h"
#include "uPMButton.h"

#include <string>

namespace upmbmpbutton {
extern const TResString sbmpbutname, sbmpbuttitel, sbmpbutstandard, sbmpbutonoff, sbmpbutfreitext;
extern const TResString sbmpbutfreizahl, sbmpbutausgabetext, sbmpbutausgabewert, sbmpbutunpressed;
extern const TResString sbmpbutpressed, sbmpbutmarked, sbmpbutdescr;
} // namespace upmbmpbutton

class TPMBmpButton : public TPMBmpControl, public TSendModes {
    Q_OBJECT
public:
    static constexpr int TypeCode = 19;
    // The faces, as file indices.
    enum TFace : int { FaceUp = 1, FaceDown = 2, FaceOver = 3 };

    explicit TPMBmpButton(QWidget *owner);
    // A new bitmap button on the active sheet.
    static TPMBmpButton *ElemCreate() { return CreateOnActiveSheet<TPMBmpButton>(); }

    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    void Send(const std::string &payload) { SendPayload(payload); }
    void B1MouseClick();
    void B1MouseDown();
    void B1MouseUp();
    void UpdateFace() override;
    // A custom released face never shows the built-in pressed or highlighted one.
    void UpdateImageFlags() override;

    TImage *ImageUp = nullptr;
    TImage *ImageDown = nullptr;
    TImage *ImageOver = nullptr;
    bool MouseIsDown = false;
    bool UseDownImage = true;
    bool UseOverImage = true;

protected:
    void MouseDown(Qt::MouseButton, QPointF) override { B1MouseDown(); }
    void MouseUp(Qt::MouseButton, QPointF) override { B1MouseUp(); }
    void Click() override { B1MouseClick(); }

private:
    static TModeEntries ModeEntries;
};
