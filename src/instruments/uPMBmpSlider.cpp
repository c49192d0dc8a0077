/*
 * Implements a bitmap slider: a bar and a handle, each with a highlighted variant. The handle
 * moves along a travel range taken from the two pictures' sizes, the frame width and the end
 * offsets. A left press starts a drag. Each press and move turns the pointer into Position, a
 * fraction from 0 to 1, possibly cut to SlideSteps, and places the handle. The release stores and
 * sends the value that Position maps to within MinScale..MaxScale. PlaceHandle reads TravelStart
 * and TravelEnd, so the setters that change geometry call UpdateTravel or PanelResize first.
 */
#include "uPMBmpSlider.h"

#include "uBmpFace.h"
#include "uConvert.h"
#include "uEditMode.h"
#include "uPropertyEditor.h"
#include "uTerminal.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace upmbmpslider {
const TResString sbmpsliname("upmbmpslider.sbmpsliname", "Schieberegler");
const TResString sbmpslititel("upmbmpslider.sbmpslititel", "Bitmap-Schieberegler");
const TResString sbmpslihintergr("upmbmpslider.sbmpslihintergr", "Hintergrund");
const TResString sbmpslischieber("upmbmpslider.sbmpslischieber", "Schieber");
const TResString sbmpslihtgrmark("upmbmpslider.sbmpslihtgrmark", "Hintergr. markiert");
const TResString sbmpslimark("upmbmpslider.sbmpslimark", "Schieber markiert");
const TResString sbmpsliversatzanschl("upmbmpslider.sbmpsliversatzanschl", "Versatz Anschlag");
const TResString sbmpsliunterer("upmbmpslider.sbmpsliunterer", "unterer");
const TResString sbmpslioberer("upmbmpslider.sbmpslioberer", "oberer");
const TResString sbmpsliachsversatz("upmbmpslider.sbmpsliachsversatz", "Achsenversatz");
const TResString sbmpslislidersteps("upmbmpslider.sbmpslislidersteps", "Schritte Schieber");
const TResString sbmpslilimits("upmbmpslider.sbmpslilimits", "Skalenbereich");
const TResString sbmpslidescr("upmbmpslider.sbmpslidescr",
    "Die Bitmap-Instrumente können durch die zugewiesenen Bilddateien eine beliebige Gestalt annehmen. "
    "Die Größe bestimmt sich aus der Bitmap.\n"
    "Schieberegler sendet beim Loslassen der Maus die aktuelle Stellung als Zahlenwert (\"F\").");
} // namespace upmbmpslider

TEEListing *TPMBmpSlider::Listing = nullptr;
TFLSet *TPMBmpSlider::LoadSet = nullptr;

TPMBmpSlider::TPMBmpSlider(QWidget *owner) : TPMBmpControl(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMBmpSlider");
    PMFileLoadSet = LoadSet;
    resize(72, 231);
    // Stacked bar, highlighted bar, handle, highlighted handle: the handle lies above the bar.
    BarImage = NewFace(1, "PMBmpSliderBar", true);
    BarMarkedImage = NewFace(3, "PMBmpSliderMarked", false);
    HandleImage = NewFace(2, "PMBmpSliderHandle", true);
    HandleMarkedImage = NewFace(4, "PMBmpSliderHandleMarked", false);
    // Each face takes its own picture's size. FitTo below lays out only the caption.
    for (TImage *face : {BarImage, BarMarkedImage, HandleImage, HandleMarkedImage})
        face->FitToPicture();
    // The caption sits at the top left, unlike the base class's centred caption.
    CaptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StoreDenom(upmbmpslider::sbmpsliname.Text().toStdString());
    UpdateCaption();
    UpdateTravel();
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMBmpSlider::PanelResize(QObject *)
{
    const int f = FrameWidth();
    const QSize bar = BarImage->PictureSize(), handle = HandleImage->PictureSize();
    // The instrument takes the bar picture's size within the frame.
    FitTo(BarImage->PictureSize(), {CaptionLabel});
    UpdateTravel();
    BarImage->move(f, f);
    BarMarkedImage->move(f, f);
    // This sets only the cross-axis coordinate, centring the handle on the bar plus AxialOffset.
    // Vertical, with frame 2, bar 40 wide, handle 30 wide and offset 0: x = 2 + 20 − 15 = 7.
    // PlaceHandle sets the coordinate along the travel.
    for (TImage *h : {HandleImage, HandleMarkedImage}) {
        if (IsVert)
            h->move(AxialOffset + f + bar.width() / 2 - handle.width() / 2, h->y());
        else
            h->move(h->x(), AxialOffset + f + bar.height() / 2 - handle.height() / 2);
    }
    PlaceHandle();
}

// Position 0 lies at the left, or at the bottom of a vertical slider; a
// positive EndOffset1 moves that end inwards, a positive EndOffset2 the other outwards.
void TPMBmpSlider::UpdateTravel()
{
    const int f = FrameWidth();
    const int hw = HandleImage->width(), hh = HandleImage->height();
    const int bw = BarImage->width(), bh = BarImage->height();
    // Vertical, with f=2, a handle 20 high, a bar 200 high and offsets 0: s=12, TravelEnd=192,
    // TravelStart=12, and position 0 is at 192, the bottom.
    if (IsVert) {
        const int s = f + hh / 2;
        TravelEnd = s + bh - hh - EndOffset1;
        TravelStart = s - EndOffset2;
    } else {
        const int s = f + hw / 2;
        TravelStart = s + EndOffset1;
        TravelEnd = s + bw - hw + EndOffset2;
    }
    // This keeps the travel's length d from being zero in PositionFromMouse.
    if (TravelEnd == TravelStart)
        ++TravelEnd;
}

void TPMBmpSlider::PlaceHandle()
{
    // t is truncated toward zero. With Position 0.5 and travel 12..192, t=90, and the handle is
    // centred at 102: counted up from 192 when vertical, across from 12 otherwise.
    const int t = int(std::trunc(Position * (TravelEnd - TravelStart)));
    for (TImage *h : {HandleImage, HandleMarkedImage}) {
        if (IsVert)
            h->move(h->x(), TravelEnd - t - HandleImage->height() / 2);
        else
            h->move(TravelStart + t - HandleImage->width() / 2, h->y());
    }
}

// The pointer is taken as the label delivers it, against the travel counted
// from the instrument's edge. Steps cut toward position 0, so the last step
// is reached only at the very end; no steps means a continuous slider.
void TPMBmpSlider::PositionFromMouse(double x, double y)
{
    const double d = TravelEnd - TravelStart;
    const double p = IsVert ? (TravelEnd - y) / d : (x - TravelStart) / d;
    // A pointer beyond the instrument across the travel puts the handle back at the stored value's
    // position.
    const bool outside = IsVert ? x < 0 || x > width() : y < 0 || y > height();
    if (outside || std::isnan(p)) {
        Position = ValueToPos(GetValue());
        return;
    }
    const double inside = std::clamp(p, 0.0, 1.0);
    // With 4 steps, 0.74 gives trunc(2.96)=2, so Position is 0.5. Only 1.0 gives 4/4.
    Position = SlideSteps > 0 ? std::trunc(inside * SlideSteps) / SlideSteps : inside;
}

double TPMBmpSlider::ValueToPos(double v) const
{
    const double span = MaxScale - MinScale;
    // A zero-width range maps every value to position 0. A reversed range still maps MinScale to 0
    // and MaxScale to 1. With the range 0..10, v=2.5 gives 0.25.
    if (span == 0)
        return 0;
    const double p = (v - MinScale) / span;
    return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

// Exact at both ends, and finite for any finite range, however wide: the
// range's width itself may not be.
double TPMBmpSlider::PosToValue(double p) const
{
    // Position 0.25 in the range 0..10 gives 2.5.
    return std::lerp(MinScale, MaxScale, p);
}

// Formatted with the program's own point and only then given the settings'
// separator, so a padded fraction gets the same separator as any other.
std::string TPMBmpSlider::Payload(double v) const
{
    return NumberPayload(FormatDecimals(FloatToStr(v), Decimal, FixedDecimal));
}

void TPMBmpSlider::MouseDown(Qt::MouseButton button, QPointF at)
{
    // A press with any other button clears Dragging, so a left drag under way ends without
    // sending.
    Dragging = button == Qt::LeftButton;
    if (!Dragging)
        return;
    PositionFromMouse(at.x(), at.y());
    PlaceHandle();
}

void TPMBmpSlider::MouseMove(QPointF at)
{
    if (!Dragging)
        return;
    PositionFromMouse(at.x(), at.y());
    PlaceHandle();
}

// The value goes out only here, once per drag; the handle stays where it was
// released whatever the send's outcome.
void TPMBmpSlider::MouseUp(Qt::MouseButton, QPointF at)
{
    if (!Dragging)
        return;
    // The flag is cleared first, so the release is handled once.
    Dragging = false;
    PositionFromMouse(at.x(), at.y());
    PlaceHandle();
    const double v = PosToValue(Position);
    // The value is stored before it is sent, so the instrument keeps it whatever happens to the
    // send.
    StoreValue(v);
    Send(Payload(v));
}

void TPMBmpSlider::UpdateFace()
{
    // The highlighted faces only lie over the plain ones, which stay visible.
    BarMarkedImage->setVisible(MouseOver && UseBarMarked);
    HandleMarkedImage->setVisible(MouseOver && UseHandleMarked);
}

// Each face takes its picture's size. A new handle may be wider or narrower:
// the whole layout follows it, so it stays centred on the bar.
void TPMBmpSlider::FaceLoaded(int i)
{
    // The base FaceLoaded is replaced here. Only the bar and the handle change the layout.
    Face(i)->FitToPicture();
    UpdateImageFlags();
    if (i == 1 || i == 2)
        PanelResize(this);
}

void TPMBmpSlider::UpdateImageFlags()
{
    UseBarMarked = MayUseFace(3);
    UseHandleMarked = MayUseFace(4);
}

void TPMBmpSlider::SetIsVert(int &v)
{
    // Any nonzero value means vertical.
    IsVert = v != 0;
    UpdateTravel();
    PlaceHandle();
    UpdateCaption();
    PanelResize(this);
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMBmpSlider::SetMinScale(double &x)
{
    MinScale = x;
    // Position is not recomputed from the value, so the handle keeps the same fraction of its
    // travel.
    PlaceHandle();
    UpdateEditComp(this);
}

void TPMBmpSlider::SetMaxScale(double &x)
{
    MaxScale = x;
    PlaceHandle();
    UpdateEditComp(this);
}

void TPMBmpSlider::SetSlideSteps(int &v)
{
    // The steps affect only later pointer input. A value of 0 or below means continuous.
    SlideSteps = v;
    PlaceHandle();
    UpdateEditComp(this);
}

void TPMBmpSlider::SetDecimal(int &v)
{
    // v is clamped in place, so the caller sees the stored value.
    Clamp(v, 0, MaxDecimal);
    Decimal = v;
    UpdateEditComp(this);
}

void TPMBmpSlider::SetFixedDecimal(bool &b)
{
    FixedDecimal = b;
    UpdateEditComp(this);
}

void TPMBmpSlider::SetEndOffset1(int &v)
{
    // On a vertical slider a positive value raises TravelEnd's end, the bottom, by that many
    // pixels.
    Clamp(v, -MaxOffset, MaxOffset);
    EndOffset1 = v;
    UpdateTravel();
    PlaceHandle();
    UpdateEditComp(this);
}

void TPMBmpSlider::SetEndOffset2(int &v)
{
    Clamp(v, -MaxOffset, MaxOffset);
    EndOffset2 = v;
    UpdateTravel();
    PlaceHandle();
    UpdateEditComp(this);
}

void TPMBmpSlider::SetAxialOffset(int &v)
{
    Clamp(v, -MaxOffset, MaxOffset);
    AxialOffset = v;
    // PanelResize sets the handle's position across the bar anew from the offset.
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMBmpSlider::BuildListing()
{
    using C = TPMBmpSlider;
    using namespace upmbmpslider;
    BeginBmpListing(Listing, sbmpslititel);
    // horz and vert are 0 and 1, which SetIsVert reads as a flag.
    TEEEAuswahlbox::Add(upmcontrols::spmorient, {upmcontrols::spmhorz, upmcontrols::spmvert}, &C::GetIsVert,
                        &C::SetIsVert);
    AddFileRows({&sbmpslihintergr, &sbmpslischieber, &sbmpslihtgrmark, &sbmpslimark});
    TEEEIntPaar::Add(sbmpsliversatzanschl, sbmpsliunterer, sbmpslioberer, &C::GetEndOffset1, &C::SetEndOffset1,
                     &C::GetEndOffset2, &C::SetEndOffset2);
    TEEEIntFeld::Add(sbmpsliachsversatz, &C::GetAxialOffset, &C::SetAxialOffset);
    TEEELinie::Add();
    TEEEIntFeld::Add(sbmpslislidersteps, &C::GetSlideSteps, &C::SetSlideSteps);
    TEEERealPaar::Add(sbmpslilimits, QStringLiteral("Min"), QStringLiteral("Max"), &C::GetMinScale,
                      &C::SetMinScale, &C::GetMaxScale, &C::SetMaxScale);
    TEEEIntFeld::Add(upmcontrols::spmdecimal, &C::GetDecimal, &C::SetDecimal);
    TEEEAuswahlFeld::Add(upmcontrols::spmfixeddecim, QString(), &C::GetFixedDecimal, &C::SetFixedDecimal);
    TEEELinie::Add();
    FinishBmpListing(Listing, 120, sbmpslidescr);
}

void TPMBmpSlider::BuildLoadSet()
{
    using C = TPMBmpSlider;
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMBmpSlider", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    AddHeadKeys(b);
    b.Enum("orientation", {"horz", "vert"}, &C::GetIsVert, &C::SetIsVert);
    // The keys map to faces 1 to 4: bar, handle, highlighted bar and highlighted handle, in the
    // same order as the listing rows.
    AddFileKeys(b, {"fileImage1", "fileImage2", "fileImage3", "fileImage4"});
    b.Integer("endOffset1", &C::GetEndOffset1, &C::SetEndOffset1);
    b.Integer("endOffset2", &C::GetEndOffset2, &C::SetEndOffset2);
    b.Integer("axialOffset", &C::GetAxialOffset, &C::SetAxialOffset);
    b.Integer("slideSteps", &C::GetSlideSteps, &C::SetSlideSteps);
    b.Real("minScale", &C::GetMinScale, &C::SetMinScale);
    b.Real("maxScale", &C::GetMaxScale, &C::SetMaxScale);
    b.Integer("decimal", &C::GetDecimal, &C::SetDecimal);
    b.Bool("fixedDecimal", &C::GetFixedDecimal, &C::SetFixedDecimal);
    AddTailKeys(b);
}
