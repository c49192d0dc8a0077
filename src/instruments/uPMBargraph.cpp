#include "uPMBargraph.h"

#include "uConvert.h"
#include "uEditMode.h"
#include "uPropertyEditor.h"
#include "uSendAnim.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The bitmap seen along the bar (a) and across it (b), so that one set of
// effect rules serves both orientations: a vertical bar runs along y, a
// horizontal one along x. Lines leave out their end point, as the segment
// rectangles leave out their far edges.
//
// The bitmap may hold only a part of the bar. The effects read back only the
// rows next to the bar's near side (b1 - 2 to b1), so those rows are kept
// whole beside it, and every read gives what the whole bar would.
class TBarCanvas {
public:
    TBarCanvas(QImage &bitmap, bool vertical, TColor outside, QSize size, int b1)
        : Bitmap(bitmap), Vertical(vertical), Outside(outside), Length(vertical ? size.height() : size.width()),
          Across(vertical ? size.width() : size.height()), EdgeFirst(b1 - 2),
          Edge(std::size_t(std::max(0, Length)) * EdgeRows, outside)
    {
    }

    // Outside the bar reads as the bar background and writes go nowhere.
    TColor Px(int a, int b) const
    {
        if (const TColor *edge = EdgeAt(a, b))
            return *edge;
        const QPoint xy = At(a, b) - Bitmap.offset();
        if (!Inside(a, b) || !Bitmap.valid(xy))
            return Outside;
        return FromQColor(QColor(Bitmap.pixel(xy)));
    }
    void Set(int a, int b, TColor c)
    {
        if (TColor *edge = EdgeAt(a, b))
            *edge = c;
        const QPoint xy = At(a, b) - Bitmap.offset();
        if (Bitmap.valid(xy))
            Bitmap.setPixel(xy, ToQColor(c).rgb());
    }
    void AlongLine(int b, int a1, int a2, TColor c)
    {
        for (int a = std::max(a1, 0); a < std::min(a2, Length); ++a)
            Set(a, b, c);
    }
    void AcrossLine(int a, int b1, int b2, TColor c)
    {
        for (int b = std::max(b1, 0); b < std::min(b2, Across); ++b)
            Set(a, b, c);
    }
    // Row by row rather than pixel by pixel: a segment may cover most of an
    // instrument as large as 9000 pixels square.
    void Fill(int a1, int a2, int b1, int b2, TColor c)
    {
        if (a1 >= a2 || b1 >= b2)
            return;
        for (int b = std::max(b1, EdgeFirst); b < std::min(b2, EdgeFirst + EdgeRows); ++b)
            AlongLine(b, a1, a2, c);
        const QRect r =
            QRect(At(a1, b1), At(a2 - 1, b2 - 1)).translated(-Bitmap.offset()).intersected(Bitmap.rect());
        const QRgb rgb = ToQColor(c).rgb();
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(Bitmap.scanLine(y)) + r.left(), r.width(), rgb);
    }

private:
    static constexpr int EdgeRows = 3;

    QPoint At(int a, int b) const { return Vertical ? QPoint(b, a) : QPoint(a, b); }
    bool Inside(int a, int b) const { return a >= 0 && a < Length && b >= 0 && b < Across; }
    TColor *EdgeAt(int a, int b)
    {
        return const_cast<TColor *>(std::as_const(*this).EdgeAt(a, b));
    }
    const TColor *EdgeAt(int a, int b) const
    {
        if (!Inside(a, b) || b < EdgeFirst || b >= EdgeFirst + EdgeRows)
            return nullptr;
        return &Edge[std::size_t(b - EdgeFirst) * std::size_t(Length) + std::size_t(a)];
    }

    QImage &Bitmap;
    bool Vertical;
    TColor Outside;
    int Length, Across, EdgeFirst;
    std::vector<TColor> Edge;
};

namespace {

// The halo of one segment: soft sides across the bar and, when the gap leaves
// room, soft ends along it.
void SegmentEffect(TBarCanvas &cv, int a1, int a2, int b1, int b2, TColor c, int stepClearance)
{
    const TColor side = BlendColor(c, cv.Px(a1, b1 - 1), 0.5);
    cv.AlongLine(b1 - 1, a1, a2, side);
    cv.AlongLine(b2, a1, a2, side);
    const TColor outerSide = BlendColor(c, cv.Px(a1, b1 - 2), 0.2);
    cv.AlongLine(b1 - 2, a1, a2, outerSide);
    cv.AlongLine(b2 + 1, a1, a2, outerSide);
    if (stepClearance > 0) {
        cv.AcrossLine(a1 - 1, b1, b2, BlendColor(c, cv.Px(a1 - 1, b1), 0.5));
        cv.AcrossLine(a2, b1, b2, BlendColor(c, cv.Px(a2, b1), 0.5));
        const TColor headCorner = BlendColor(c, cv.Px(a1 - 1, b1 - 1), 0.2);
        cv.Set(a1 - 1, b1 - 1, headCorner);
        cv.Set(a1 - 1, b2, headCorner);
        const TColor tailCorner = BlendColor(c, cv.Px(a2, b1 - 1), 0.2);
        cv.Set(a2, b1 - 1, tailCorner);
        cv.Set(a2, b2, tailCorner);
    }
    if (stepClearance > 2) {
        cv.AcrossLine(a1 - 2, b1, b2, BlendColor(c, cv.Px(a1 - 2, b1), 0.2));
        cv.AcrossLine(a2 + 1, b1, b2, BlendColor(c, cv.Px(a2 + 1, b1), 0.2));
    }
}

void GroupStartEffect(TBarCanvas &cv, int a, int b1, int b2, TColor c)
{
    cv.AcrossLine(a - 1, b1, b2, BlendColor(c, cv.Px(a - 1, b1), 0.5));
    cv.AcrossLine(a - 2, b1, b2, BlendColor(c, cv.Px(a - 2, b1), 0.2));
    const TColor corner = BlendColor(c, cv.Px(a - 1, b1 - 1), 0.2);
    cv.Set(a - 1, b1 - 1, corner);
    cv.Set(a - 1, b2, corner);
}

void GroupEndEffect(TBarCanvas &cv, int a, int b1, int b2, TColor strong, TColor weak)
{
    cv.AcrossLine(a, b1, b2, strong);
    cv.AcrossLine(a + 1, b1, b2, weak);
    cv.Set(a, b1 - 1, weak);
    cv.Set(a, b2, weak);
}

// The arithmetic divides by the segment count, which no row or file limits.
int SafeSteps(int stepQty) { return std::max(1, stepQty); }

} // namespace

TBargraph::TBargraph(QWidget *parent) : QWidget(parent)
{
    ScaleBckGndColor = 0xFFFFFF;
    LightColor = 0x0000FF;
    DarkColor = 0x000000;
}

int TBargraph::LitCount(double position, int stepQty)
{
    // nearbyint rounds half to even in the default rounding mode.
    return std::clamp(int(std::nearbyint(position * stepQty)), 0, stepQty);
}

void TBargraph::SetPosition(double p)
{
    if (p == Position)
        return;
    Position = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    update();
}

void TBargraph::UpdateScale()
{
    ScaleStart = Vertical ? ClearanceY : ClearanceX;
    ScaleEnd = Vertical ? height() - ClearanceY : width() - ClearanceX;
}

void TBargraph::Paint()
{
    Paint(rect());
}

void TBargraph::Paint(const QRect &part)
{
    Bitmap = PartPicture(part, ToQColor(ScaleBckGndColor));
    UpdateScale();
    TBarCanvas cv(Bitmap, Vertical, ScaleBckGndColor, size(), Vertical ? ClearanceX : ClearanceY);
    const int steps = SafeSteps(StepQty);
    const int free = (ScaleEnd - ScaleStart) - StepClearance * (steps - 1);
    SegmentSize = free / steps;
    int extra = free % steps;
    const int lit = LitCount(Position, steps);
    int p = ScaleStart;
    if (Vertical) {
        DrawGroup(cv, p, extra, steps - lit, DarkColor, EffectB);
        DrawGroup(cv, p, extra, lit, LightColor, EffectA);
    } else {
        DrawGroup(cv, p, extra, lit, LightColor, EffectA);
        DrawGroup(cv, p, extra, steps - lit, DarkColor, EffectB);
    }
}

// Lays count segments from p on; p ends after the last one's gap.
void TBargraph::DrawGroup(TBarCanvas &cv, int &p, int &extra, int count, TColor color, bool effect)
{
    const int b1 = Vertical ? ClearanceX : ClearanceY;
    const int b2 = Vertical ? width() - ClearanceX : height() - ClearanceY;
    EndColorStrong = BlendColor(color, ScaleBckGndColor, 0.5);
    EndColorWeak = BlendColor(color, ScaleBckGndColor, 0.2);
    if (effect && count > 0)
        GroupStartEffect(cv, p, b1, b2, color);
    int end = p;
    for (int i = 0; i < count; ++i) {
        const int s = SegmentSize + (extra > 0 ? 1 : 0);
        if (extra > 0)
            --extra;
        cv.Fill(p, p + s, b1, b2, color);
        if (effect)
            SegmentEffect(cv, p, p + s, b1, b2, color, StepClearance);
        end = p + s;
        p = end + StepClearance;
    }
    if (effect && count > 0)
        GroupEndEffect(cv, end, b1, b2, EndColorStrong, EndColorWeak);
}

// The picture of the part painted goes with the paint.
void TBargraph::paintEvent(QPaintEvent *event)
{
    Paint(PaintedPart(this, event));
    QPainter painter(this);
    painter.drawImage(Bitmap.offset(), Bitmap);
    Bitmap = QImage();
}

double TBargraph::PointerPosition(const QPoint &pos, bool &outside)
{
    UpdateScale();
    const double span = ScaleEnd - ScaleStart;
    double p;
    if (Vertical) {
        p = (ScaleEnd - pos.y()) / span;
        outside = pos.x() < 0 || pos.x() > width();
    } else {
        p = (pos.x() - ScaleStart) / span;
        outside = pos.y() < 0 || pos.y() > height();
    }
    p = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    const int steps = SafeSteps(StepQty);
    return std::nearbyint(p * steps) / steps;
}

void TBargraph::ReturnToStored()
{
    if (StoredPosition)
        SetPosition(StoredPosition());
}

void TBargraph::mousePressEvent(QMouseEvent *event)
{
    if (Mode == ModeIn)
        return;
    Dragging = event->button() == Qt::LeftButton;
    if (!Dragging)
        return;
    bool outside = false;
    SetPosition(PointerPosition(event->position().toPoint(), outside));
}

void TBargraph::mouseMoveEvent(QMouseEvent *event)
{
    if (Mode == ModeIn || !Dragging)
        return;
    bool outside = false;
    const double p = PointerPosition(event->position().toPoint(), outside);
    if (outside)
        ReturnToStored();
    else
        SetPosition(p);
}

void TBargraph::mouseReleaseEvent(QMouseEvent *event)
{
    if (Mode == ModeIn || !Dragging)
        return;
    Dragging = false;
    bool outside = false;
    const double p = PointerPosition(event->position().toPoint(), outside);
    if (outside) {
        ReturnToStored();
        return;
    }
    SetPosition(p);
    if (OnRelease)
        OnRelease(Position);
}

namespace upmbargraph {
const TResString sbartitel("upmbargraph.sbartitel", "Balkenanzeige");
const TResString sbarscalemarks("upmbargraph.sbarscalemarks", "Skalenbeschriftung");
const TResString sbarscalelimits("upmbargraph.sbarscalelimits", "Skalenbereich");
const TResString sbarsteps("upmbargraph.sbarsteps", "Anzahl Stufen");
const TResString sbarstepclear("upmbargraph.sbarstepclear", "Stufenabstand");
const TResString sbarframeclear("upmbargraph.sbarframeclear", "Randabstand");
const TResString sbarlighteffect("upmbargraph.sbarlighteffect", "Leuchteffekt");
const TResString sbarlightcol("upmbargraph.sbarlightcol", "Leuchtfarbe");
const TResString sbardarkcol("upmbargraph.sbardarkcol", "Schattenfarbe");
const TResString sbarbackgnd("upmbargraph.sbarbackgnd", "Balkenhintergrund");
const TResString sbardescr("upmbargraph.sbardescr",
    "Die Balkenanzeige kann als Anzeigeinstrument oder zur Ausgabe verwendet werden (entsprechend Modus "
    "einstellen). Bei Verwendung als Ausgabe wird der Wert bei Loslassen der Maustaste gesendet.\n"
    "Dieses Instrument verarbeitet und sendet als Zahlenwert (\"F\") formatierte Werte. ");
} // namespace upmbargraph

TEEListing *TPMBargraph::Listing = nullptr;
TFLSet *TPMBargraph::LoadSet = nullptr;
QPointer<TEEEintrag> TPMBargraph::InputRow;
QPointer<TEEEintrag> TPMBargraph::OutputRow;

TPMBargraph::TPMBargraph(QWidget *owner) : TPMAnimElement(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMBarGraph");
    IOMode = IOModeInput;
    PMFileLoadSet = LoadSet;
    Graph = new TBargraph(this);
    Graph->ScaleBckGndColor = 0x707070;
    Graph->LightColor = 0x0080FF;
    Graph->DarkColor = 0xE9E9E9;
    Graph->move(0, 0);
    Graph->StoredPosition = [this] { return ValueToPos(GetValue()); };
    Graph->OnRelease = [this](double p) { SendValue(p); };
    NameLabel = CreatePlainLabel(this, Qt::AlignLeft | Qt::AlignVCenter);
    NameLabel->setText(QStringLiteral("name"));
    NameLabel->hide();
    MinLabel = CreatePlainLabel(this, Qt::AlignLeft | Qt::AlignVCenter);
    MinLabel->hide();
    MaxLabel = CreatePlainLabel(this, Qt::AlignRight | Qt::AlignVCenter);
    MaxLabel->hide();
    OutElement = new TPMElement(this);
    OutElement->Attached = true;
    OutElement->CyclicRefresh = false;
    OutElement->IOMode = IOModeOutput;
    OutElement->SetTypeName("PMBarGraphOut");
    resize(50, 100);
    Frame()->SetBrushColor(0xA6A6A6);
    CyclicRefresh = true;
    ShowAnim = true;
    UpdateNameLabel();
    UpdateEditComp(this);
}

TPMBargraph::~TPMBargraph()
{
    delete OutElement;
    OutElement = nullptr;
    delete Graph;
    Graph = nullptr;
}

void TPMBargraph::SetValue(double x)
{
    if (Graph->Mode == TBargraph::ModeOut)
        return;
    TPMAnimElement::SetValue(x);
}

void TPMBargraph::Refresh()
{
    TPMAnimElement::Refresh();
    if (IsValueNumeric())
        Graph->SetPosition(ValueToPos(GetValue()));
}

// The reset shows 0 even on a bar that never had a value.
void TPMBargraph::Reset()
{
    StoreValue(0);
    SetValueIsNumeric(true);
    Refresh();
}

namespace {

// The scale end's text, or the overflow mark where Room pixels cannot hold it
// whole, and a label just large enough for it.
void SetScaleLabel(QLabel *label, const QString &text, int room)
{
    const QString shown = FittedNumber(text, label->font(), room);
    label->setText(shown);
    label->resize(GetTextWidth(shown, label->font()), GetTextHeight(label->font()));
}

// The bar keeps room for segments this thick across it, besides its clearance on
// either side, so that the lit ones show the value.
constexpr int MinSegmentThickness = 8;

} // namespace

// Across the bar the labels take their room only where the bar keeps what it needs
// to show the value: beside an upright bar a column that narrows, its labels
// showing the overflow mark, and only where the bar is as tall as the lower label;
// under a level one a row, whole or not at all. The caption line gives way where
// it is too high for the instrument.
void TPMBargraph::PanelResize(QObject *)
{
    if (!Graph)
        return;
    const int f = FrameWidth(), w = width(), h = height();
    const auto [minText, maxText] = MeasureScaleLabels();
    const bool captionShown = HeaderHeight > 0 && f + 3 + HeaderHeight <= h - f;
    NameLabel->setVisible(captionShown);
    const int top = captionShown ? f + HeaderHeight + 5 : f;
    // A caption too long for the line is elided, so a cut formula ("=#12") does not
    // read as another ("=#1").
    const int nameWidth = std::max(0, w - 2 * f - 6);
    NameLabel->setGeometry(f + 6, f + 3, nameWidth, NameLabel->height());
    ElideLabel(NameLabel, nameWidth);
    // A caption that gave way, in height or whole in width, shows whole as the bar's tooltip.
    const QString caption = HeaderHeight > 0 ? FullText(NameLabel) : QString();
    TipWhenCut(Graph, captionShown && !GaveWayWhole(NameLabel) ? caption : QString(), caption);
    const bool vert = Graph->Vertical;
    const int room = LabelRoom(vert ? w - 2 * f : h - top - f, MinBarThickness());
    if (vert) {
        const int textRoom = std::min(room, LabelColumnWidth) - 6;
        SetScaleLabel(MinLabel, minText, textRoom);
        SetScaleLabel(MaxLabel, maxText, textRoom);
        const int widest = std::max(MinLabel->width(), MaxLabel->width());
        MarkRoom = ShowMarks && widest > 0 && h - top - f >= LowerLabelNeeds() ? widest + 6 : 0;
    } else {
        const int textRoom = w - 2 * f - Graph->ClearanceX;
        SetScaleLabel(MinLabel, minText, textRoom);
        SetScaleLabel(MaxLabel, maxText, textRoom);
        MarkRoom = ShowMarks && room >= LabelTextHeight ? LabelTextHeight : 0;
    }
    const int gw = vert ? w - 2 * f - MarkRoom : w - 2 * f;
    const int gh = vert ? h - top - f : h - top - f - MarkRoom;
    Graph->setGeometry(f, top, std::max(0, gw), std::max(0, gh));
    PlaceScaleLabels();
}

void TPMBargraph::ShowCompileState()
{
    if (!Attached)
        Frame()->SetPenColor(InOutCompileColor(Disabled, Graph->Mode, *this, *OutElement));
}

void TPMBargraph::SendValue(double p)
{
    const double v = PosToValue(p);
    StoreValue(v);
    PlayAnim(SendToOutput(*OutElement, NumberPayload(v)));
}

void TPMBargraph::UpdateNameLabel()
{
    if (!ShowName && !ShowSource) {
        HeaderHeight = 0;
    } else {
        TCaption caption;
        if (ShowName)
            caption.Outside(GetDenomText());
        if (ShowSource)
            caption.Own(" =").Outside(GetSourceText());
        SetWholeText(NameLabel, caption.Text());
        HeaderHeight = GetTextHeight(NameLabel->font());
        NameLabel->resize(NameLabel->width(), HeaderHeight);
    }
    PanelResize(this);
}

int TPMBargraph::MinBarThickness() const
{
    return 2 * (Graph->Vertical ? Graph->ClearanceX : Graph->ClearanceY) + MinSegmentThickness;
}

// The lower label stands beside the bar's lower end, reaching 4 pixels into the
// clearance below it.
int TPMBargraph::LowerLabelNeeds() const
{
    return LabelTextHeight + std::max(0, Graph->ClearanceY - 4);
}

// The texts of the scale ends and the room they ask for. The column beside an
// upright bar is as wide as the wider whole text, so ticking the labels on grows
// the instrument to show both.
std::pair<QString, QString> TPMBargraph::MeasureScaleLabels()
{
    const std::string unit = ShowUnit ? UnitText : std::string();
    const QString minText = TCaption().Own(FloatToStr(MinScale)).Outside(unit).Text();
    const QString maxText = TCaption().Own(FloatToStr(MaxScale)).Outside(unit).Text();
    LabelColumnWidth = std::max(GetTextWidth(minText, MinLabel->font()), GetTextWidth(maxText, MaxLabel->font())) + 6;
    LabelTextHeight = GetTextHeight(MinLabel->font());
    MarkWidth = ShowMarks ? LabelColumnWidth : 0;
    LabelRowHeight = ShowMarks ? LabelTextHeight : 0;
    return {minText, maxText};
}

// The labels as PanelResize fitted them, beside the ends of the bar as it laid
// it out; a text that did not fit even as one sign of the mark is not shown.
void TPMBargraph::PlaceScaleLabels()
{
    if (MarkRoom == 0) {
        MinLabel->hide();
        MaxLabel->hide();
        return;
    }
    const int f = FrameWidth(), w = width(), h = height();
    bool maxFits;
    if (Graph->Vertical) {
        // Both stay beside the bar, also where its clearance is less than 4 pixels.
        const int left = f + Graph->width() + 2;
        const int lowest = h - f - MinLabel->height();
        MinLabel->move(left, std::min(lowest, h - f - Graph->ClearanceY - MinLabel->height() + 4));
        MaxLabel->move(left, std::max(Graph->y(), Graph->y() + Graph->ClearanceY - 4));
        maxFits = Graph->height() - 2 * Graph->ClearanceY - 2 * MaxLabel->height() - 2 >= 0;
    } else {
        const int top = Graph->y() + Graph->height();
        MinLabel->move(f + Graph->ClearanceX, top);
        MaxLabel->move(w - f - Graph->ClearanceX - MaxLabel->width(), top);
        maxFits = w - 2 * Graph->ClearanceX - 2 * f - MinLabel->width() - MaxLabel->width() - 4 >= 0;
    }
    MinLabel->setVisible(!MinLabel->text().isEmpty());
    MaxLabel->setVisible(maxFits && !MaxLabel->text().isEmpty());
}

void TPMBargraph::SizeChanged()
{
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
    TPropertyEditor::Refresh();
}

void TPMBargraph::GraphChanged()
{
    Graph->update();
    UpdateEditComp(this);
}

// The caption line comes and goes with the instrument's height.
void TPMBargraph::SetCaptionFlag(bool &flag, bool b)
{
    if (flag == b)
        return;
    const bool before = ShowName || ShowSource;
    flag = b;
    const bool after = ShowName || ShowSource;
    if (before != after) {
        const int line = GetTextHeight(NameLabel->font());
        int h = height() + (after ? line : -line);
        SetSizeY(h);
    }
    UpdateNameLabel();
    SizeChanged();
}

void TPMBargraph::SetShowName(bool &b) { SetCaptionFlag(ShowName, b); }

void TPMBargraph::SetShowSource(bool &b) { SetCaptionFlag(ShowSource, b); }

// The labels take their room beside a vertical bar and below a horizontal one.
void TPMBargraph::SetShowMarks(bool &b)
{
    if (b == ShowMarks)
        return;
    ShowMarks = b;
    MeasureScaleLabels();
    const int sign = b ? 1 : -1;
    if (Graph->Vertical) {
        int w = width() + sign * LabelColumnWidth;
        SetSizeX(w);
    } else {
        int h = height() + sign * LabelTextHeight;
        SetSizeY(h);
    }
    UpdateNameLabel();
    SizeChanged();
}

// The bar turns by a quarter and the instrument around it.
void TPMBargraph::SetOrientation(int &v)
{
    const bool vert = v == 1;
    if (vert == Graph->Vertical)
        return;
    const int f = FrameWidth(), gw = Graph->width(), gh = Graph->height();
    int w = vert ? MarkWidth + gh + 2 * f : gh + 2 * f;
    int h = vert ? gw + HeaderHeight + 2 * f : LabelRowHeight + gw + HeaderHeight + 2 * f;
    Graph->Vertical = vert;
    SetSizeX(w);
    SetSizeY(h);
    UpdateNameLabel();
    PanelResize(this);
    Graph->update();
    SizeChanged();
}

void TPMBargraph::SetUnit(std::string &s)
{
    UnitText = CutToChars(s, MaxUnitLength);
    UpdateNameLabel();
    UpdateEditComp(this);
}

void TPMBargraph::SetShowUnit(bool &b)
{
    ShowUnit = b;
    UpdateNameLabel();
    UpdateEditComp(this);
}

void TPMBargraph::SetMinScale(double &v)
{
    MinScale = v;
    PanelResize(this);
    GraphChanged();
}

void TPMBargraph::SetMaxScale(double &v)
{
    MaxScale = v;
    PanelResize(this);
    GraphChanged();
}

void TPMBargraph::GetOutSource(std::string &s) { s = OutElement->GetSourceText(); }

void TPMBargraph::SetOutSource(std::string &s)
{
    OutElement->StoreSource(s);
    SourceChanged();
    UpdateEditComp(this);
}

void TPMBargraph::ShowRowsByMode(int mode)
{
    if (InputRow)
        InputRow->setVisible(mode != TBargraph::ModeOut);
    if (OutputRow)
        OutputRow->setVisible(mode != TBargraph::ModeIn);
    TPropertyEditor::Arrange();
}

void TPMBargraph::GetMode(int &v)
{
    v = Graph->Mode;
    ShowRowsByMode(v);
}

void TPMBargraph::SetMode(int &v)
{
    Clamp(v, TBargraph::ModeIn, TBargraph::ModeInOut);
    Graph->Mode = v;
    ShowRowsByMode(v);
}

// The segment arithmetic divides by the count, so fewer than one is made one.
void TPMBargraph::SetStepQty(int &v)
{
    Clamp(v, 1, MaxStepQty);
    Graph->StepQty = v;
    GraphChanged();
}

void TPMBargraph::SetStepClearance(int &v)
{
    SetGraphClearance(Graph->StepClearance, v);
}

void TPMBargraph::SetClearanceX(int &v)
{
    SetGraphClearance(Graph->ClearanceX, v);
}

void TPMBargraph::SetClearanceY(int &v)
{
    SetGraphClearance(Graph->ClearanceY, v);
}

void TPMBargraph::SetGraphClearance(int &field, int &v)
{
    Clamp(v, 0, MaxClearance);
    field = v;
    GraphChanged();
}

void TPMBargraph::SetEffectA(bool &b)
{
    Graph->EffectA = b;
    GraphChanged();
}

void TPMBargraph::SetEffectB(bool &b)
{
    Graph->EffectB = b;
    GraphChanged();
}

void TPMBargraph::SetScaleBckGndColor(TColor &c)
{
    Graph->ScaleBckGndColor = c;
    GraphChanged();
}

void TPMBargraph::SetLightColor(TColor &c)
{
    Graph->LightColor = c;
    GraphChanged();
}

void TPMBargraph::SetDarkColor(TColor &c)
{
    Graph->DarkColor = c;
    GraphChanged();
}

void TPMBargraph::BuildListing()
{
    using C = TPMBargraph;
    using namespace upmbargraph;
    BeginListing(Listing, sbartitel);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowName, &C::SetShowName);
    InputRow = TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    OutputRow = TEEEAusgang::Add(&C::GetOutSource, &C::SetOutSource);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmunit, upmcontrols::spmshow, &C::GetUnit, &C::SetUnit,
                             &C::GetShowUnit, &C::SetShowUnit);
    TEEELinie::Add();
    TEEEAuswahlbox::Add(upmcontrols::spmmodus, {upmcontrols::spmin, upmcontrols::spmout, upmcontrols::spminout},
                        &C::GetMode, &C::SetMode);
    TEEEAuswahlbox::Add(upmcontrols::spmorient, {upmcontrols::spmhorz, upmcontrols::spmvert},
                        &C::GetOrientation, &C::SetOrientation);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(sbarscalemarks, upmcontrols::spmshow, &C::GetShowMarks, &C::SetShowMarks);
    TEEELinie::Add();
    TEEERealPaar::Add(sbarscalelimits, QStringLiteral("Min"), QStringLiteral("Max"), &C::GetMinScale,
                      &C::SetMinScale, &C::GetMaxScale, &C::SetMaxScale);
    TEEELinie::Add();
    TEEEIntFeld::Add(sbarsteps, &C::GetStepQty, &C::SetStepQty);
    TEEEIntFeld::Add(sbarstepclear, &C::GetStepClearance, &C::SetStepClearance);
    TEEEIntPaar::Add(sbarframeclear, QStringLiteral("X="), QStringLiteral("Y="), &C::GetClearanceX,
                     &C::SetClearanceX, &C::GetClearanceY, &C::SetClearanceY);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(upmcontrols::spmanimation, upmcontrols::spmshow, &C::GetShowAnim, &C::SetShowAnim);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(sbarlighteffect, sbarlightcol, &C::GetEffectA, &C::SetEffectA);
    TEEEAuswahlFeld::Add(sbarlighteffect, sbardarkcol, &C::GetEffectB, &C::SetEffectB);
    TEEELinie::Add();
    TEEEFarbe::Add(sbarlightcol, &C::GetLightColor, &C::SetLightColor);
    TEEEFarbe::Add(sbardarkcol, &C::GetDarkColor, &C::SetDarkColor);
    TEEEFarbe::Add(sbarbackgnd, &C::GetScaleBckGndColor, &C::SetScaleBckGndColor);
    TEEEFarbe::Add(upmcontrols::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    AddFrameRows();
    TEEListing::Finish(Listing, 140, sbardescr);
}

void TPMBargraph::BuildLoadSet()
{
    using C = TPMBargraph;
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMBarGraph", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("inSource", &C::GetSource, &C::SetSource);
    b.String("outSource", &C::GetOutSource, &C::SetOutSource);
    b.String("unit", &C::GetUnit, &C::SetUnit);
    b.Bool("showName", &C::GetShowName, &C::SetShowName);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.Bool("showUnit", &C::GetShowUnit, &C::SetShowUnit);
    b.Enum("mode", {"in", "out", "inOut"}, &C::GetMode, &C::SetMode);
    b.Enum("orientation", {"horz", "vert"}, &C::GetOrientation, &C::SetOrientation);
    b.Bool("showMarks", &C::GetShowMarks, &C::SetShowMarks);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Real("minScale", &C::GetMinScale, &C::SetMinScale);
    b.Real("maxScale", &C::GetMaxScale, &C::SetMaxScale);
    b.Integer("stepQty", &C::GetStepQty, &C::SetStepQty);
    b.Integer("stepClearance", &C::GetStepClearance, &C::SetStepClearance);
    b.IntXY("clearance", &C::GetClearanceX, &C::SetClearanceX, &C::GetClearanceY, &C::SetClearanceY);
    b.Bool("effectA", &C::GetEffectA, &C::SetEffectA);
    b.Bool("effectB", &C::GetEffectB, &C::SetEffectB);
    b.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("scaleBckGndColor", &C::GetScaleBckGndColor, &C::SetScaleBckGndColor);
    b.Color("lightColor", &C::GetLightColor, &C::SetLightColor);
    b.Color("darkColor", &C::GetDarkColor, &C::SetDarkColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
    b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}
