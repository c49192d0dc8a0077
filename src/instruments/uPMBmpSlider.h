#pragma once
// `TPMBmpSlider`: a slider drawn from pictures, a bar and a handle that the
// left mouse button drags along it in steps; on release the position, scaled
// to the value range, goes out as a number frame.

#include "uPMBmpControl.h"

#include <string>

namespace upmbmpslider {
extern const TResString sbmpsliname, sbmpslititel, sbmpslihintergr, sbmpslischieber, sbmpslihtgrmark;
extern const TResString sbmpslimark, sbmpsliversatzanschl, sbmpsliunterer, sbmpslioberer, sbmpsliachsversatz;
extern const TResString sbmpslislidersteps, sbmpslilimits, sbmpslidescr;
} // namespace upmbmpslider

class TPMBmpSlider : public TPMBmpControl {
    Q_OBJECT
public:
    static constexpr int TypeCode = 21;
    static constexpr int MaxDecimal = 20;
    // Offsets are bounded like positions, so the travel's ends stay in range.
    static constexpr int MaxOffset = 9000;

    explicit TPMBmpSlider(QWidget *owner);
    // A new bitmap slider on the active sheet.
    static TPMBmpSlider *ElemCreate() { return CreateOnActiveSheet<TPMBmpSlider>(); }

    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    void Send(const std::string &payload) { SendPayload(payload); }
    // The handle-centre coordinates of the travel's two ends.
    void UpdateTravel();
    // The position under the pointer (caption label coordinates), snapped to
    // the steps; outside the band the last sent value's.
    void PositionFromMouse(double x, double y);
    void PlaceHandle();
    void UpdateFace() override;
    // A custom bar never shows the built-in highlighted bar or handle.
    void UpdateImageFlags() override;
    // 0..1; an empty range and a value that is no number give 0.
    double ValueToPos(double v) const;
    double PosToValue(double p) const;
    // The payload a release sends for value v: "F" and the number with the
    // settings' separator, cut or padded to Decimal decimals.
    std::string Payload(double v) const;

    void GetIsVert(int &v) { v = IsVert ? 1 : 0; }
    void SetIsVert(int &v);
    void GetMinScale(double &x) { x = MinScale; }
    void SetMinScale(double &x);
    void GetMaxScale(double &x) { x = MaxScale; }
    void SetMaxScale(double &x);
    void GetSlideSteps(int &v) { v = SlideSteps; }
    void SetSlideSteps(int &v);
    void GetDecimal(int &v) { v = Decimal; }
    void SetDecimal(int &v);
    void GetFixedDecimal(bool &b) { b = FixedDecimal; }
    void SetFixedDecimal(bool &b);
    void GetEndOffset1(int &v) { v = EndOffset1; }
    void SetEndOffset1(int &v);
    void GetEndOffset2(int &v) { v = EndOffset2; }
    void SetEndOffset2(int &v);
    void GetAxialOffset(int &v) { v = AxialOffset; }
    void SetAxialOffset(int &v);

    // Faces 1 to 4 are bar, handle, highlighted bar, highlighted handle.
    TImage *BarImage = nullptr;
    TImage *HandleImage = nullptr;
    TImage *BarMarkedImage = nullptr;
    TImage *HandleMarkedImage = nullptr;
    double Position = 0;
    bool Dragging = false;
    bool UseBarMarked = true;
    bool UseHandleMarked = true;
    int TravelStart = 0;
    int TravelEnd = 0;

protected:
    void MouseDown(Qt::MouseButton button, QPointF at) override;
    void MouseUp(Qt::MouseButton button, QPointF at) override;
    void MouseMove(QPointF at) override;
    void FaceLoaded(int i) override;

private:
    bool IsVert = true;
    double MinScale = 0;
    double MaxScale = 100;
    int SlideSteps = 20;
    int Decimal = MaxDecimal;
    bool FixedDecimal = false;
    int EndOffset1 = 0;
    int EndOffset2 = 0;
    int AxialOffset = 0;
};
