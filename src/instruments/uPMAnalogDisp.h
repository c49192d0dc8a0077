#pragma once
// The analog display: `TPMAnalogDisp`, a linear scale on a sheet that shows
// its formula's value with a needle, or is a slider that sends its value on
// release, or both; and `TAnalogDisp`, its drawn scale with main and fine
// ticks, the needle and the slider knob, which knows positions 0..1 only.

#include "uFileLoader.h"
#include "uGraphicTools.h"
#include "uPMControls.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QPainter;
class TEEEintrag;

// What the scale asks of the instrument it sits in.
class TAnalogDispOwner {
public:
    virtual ~TAnalogDispOwner() = default;
    virtual double PosToValue(double p) const = 0;
    virtual double ValueToPos(double v) const = 0;
    // The knob was released on the scale at position p.
    virtual void SendValue(double p) = 0;
    // The value last produced by the slider, where the knob returns to.
    virtual double LastSentValue() const = 0;
    // Shows the value the knob stands at while it is dragged.
    virtual void ShowKnobValue(double value) = 0;
};

class TAnalogDisp : public QWidget {
    Q_OBJECT
public:
    enum TMode : int { ModeIn = 0, ModeOut = 1, ModeInOut = 2 };

    explicit TAnalogDisp(QWidget *parent);

    // NaN shows at the scale start, positions outside 0..1 at the nearer end.
    void SetNeedlePos(double p);
    void SetSliderPos(double p);
    double NeedlePos() const { return FNeedlePos; }
    double SliderPos() const { return FSliderPos; }

    // Pixels of the main ticks (the last one included) and of the fine ticks
    // along the axis, counted from the left or from the top.
    std::vector<int> MainTicks() const;
    std::vector<int> FineTicks() const;
    // Pixel of the needle's and the knob's centre along the axis.
    int NeedlePixel() const { return PosPixel(FNeedlePos); }
    int KnobPixel() const { return PosPixel(FSliderPos); }

    // The whole scale, drawn at the control's size, or the part PART of it.
    void Draw(QImage &bitmap) const;
    void Draw(QImage &bitmap, const QRect &part) const;

    int Spacing = 4;
    int Subspacing = 5;
    double Thickness = 3.0;
    double SubThickness = 2.0;
    TColor ScaleBckGndColor = 0xFFFFFF;
    TColor ScaleColor = 0x000000;
    TColor NeedleColor = 0x0000FF;
    int Mode = ModeIn;
    bool Vertical = false;
    int ScaleStart = 0;
    int ScaleEnd = 0;
    int SlideSteps = 20;
    bool Dragging = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int PosPixel(double p) const;
    // Pointer to snapped knob position, and whether it left the control's band.
    double SnappedPos(QPointF at) const;
    bool Outside(QPointF at) const;
    void KnobBack();
    void ShowKnobValue();
    TAnalogDispOwner *Owner() const;

    // Drawn along the axis a (x when horizontal, y when vertical) across the
    // control from b1 to b2; turns the horizontal drawing by a quarter.
    void Across(QPainter &p, int a, int b1, int b2) const;
    void PaintTicks(QPainter &p) const;
    void PaintNeedleSides(QPainter &p) const;
    void PaintNeedle(QPainter &p) const;
    void PaintKnob(QPainter &p) const;

    double FNeedlePos = 0;
    double FSliderPos = 0;
};

namespace upmanalogdisp {
extern const TResString sanatitel, sananumval, sanashowmarks, sanadecimal, sanafixeddecim, sanalimits;
extern const TResString sanaspacing, sanasubspacing, sanastaerke, sanafein, sanaslidersteps, sanazeigercol;
extern const TResString sanaskalencol, sanascalebackcol, sanadescr;
} // namespace upmanalogdisp

class TPMAnalogDisp : public TPMAnimElement, public TAnalogDispOwner {
    Q_OBJECT
public:
    static constexpr int TypeCode = 1;
    static constexpr int MaxDecimal = 20;
    // Beyond these the ticks and labels no longer fit any scale, and a paint
    // would take seconds or exhaust memory.
    static constexpr int MaxSpacing = 100;
    static constexpr double MaxThickness = 50;
    // Across the scale: the needle and the main ticks, which stand 4 pixels in
    // from either side.
    static constexpr int MinScaleThickness = 10;

    explicit TPMAnalogDisp(QWidget *owner);
    ~TPMAnalogDisp() override;
    // A new analog display on the active sheet.
    static TPMAnalogDisp *ElemCreate() { return CreateOnActiveSheet<TPMAnalogDisp>(); }

    void Refresh() override;
    void Reset() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    void ShowCompileState() override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    double PosToValue(double p) const override { return p * (MaxScale - MinScale) + MinScale; }
    double ValueToPos(double v) const override { return (v - MinScale) / (MaxScale - MinScale); }
    // The slider was released at position p: the value is kept as the last
    // one produced and sent as a number frame.
    void SendValue(double p) override;
    double LastSentValue() const override { return OutElement->GetValue(); }
    void ShowKnobValue(double value) override;

    // A value as every number text of the instrument shows it.
    std::string NumberText(double v) const;

    void GetMode(int &v);
    void SetMode(int &v);
    void GetOrientation(int &v) { v = Graph->Vertical ? 1 : 0; }
    void SetOrientation(int &v);
    void GetOutDenom(std::string &s) { s = OutElement->GetDenomText(); }
    void SetOutDenom(std::string &s);
    void GetOutSource(std::string &s) { s = OutElement->GetSourceText(); }
    void SetOutSource(std::string &s);
    void GetUnit(std::string &s) { s = UnitText; }
    void SetUnit(std::string &s);
    void GetShowName(bool &b) { b = ShowName; }
    void SetShowName(bool &b) { SetLayoutOption(ShowName, b); }
    void GetShowOutName(bool &b) { b = ShowOutName; }
    void SetShowOutName(bool &b) { SetLayoutOption(ShowOutName, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetLayoutOption(ShowSource, b); }
    void GetShowOutSource(bool &b) { b = ShowOutSource; }
    void SetShowOutSource(bool &b) { SetLayoutOption(ShowOutSource, b); }
    void GetShowUnit(bool &b) { b = ShowUnit; }
    void SetShowUnit(bool &b) { SetLayoutOption(ShowUnit, b); }
    void GetShowNumeric(bool &b) { b = ShowNumeric; }
    void SetShowNumeric(bool &b) { SetLayoutOption(ShowNumeric, b); }
    void GetScaleLabeling(bool &b) { b = ScaleLabeling; }
    void SetScaleLabeling(bool &b);
    void GetDecimal(int &v) { v = Decimal; }
    void SetDecimal(int &v);
    void GetFixedDecimal(bool &b) { b = FixedDecimal; }
    void SetFixedDecimal(bool &b);
    void GetMinScale(double &x) { x = MinScale; }
    void SetMinScale(double &x) { SetScaleLimit(MinScale, x); }
    void GetMaxScale(double &x) { x = MaxScale; }
    void SetMaxScale(double &x) { SetScaleLimit(MaxScale, x); }
    void GetSpacing(int &v) { v = Graph->Spacing; }
    void SetSpacing(int &v);
    void GetSubspacing(int &v) { v = Graph->Subspacing; }
    void SetSubspacing(int &v);
    void GetThickness(double &x) { x = Graph->Thickness; }
    void SetThickness(double &x);
    void GetSubThickness(double &x) { x = Graph->SubThickness; }
    void SetSubThickness(double &x);
    void GetSlideSteps(int &v) { v = Graph->SlideSteps; }
    void SetSlideSteps(int &v) { Graph->SlideSteps = v; }
    void GetScaleBckGndColor(TColor &c) { c = Graph->ScaleBckGndColor; }
    void SetScaleBckGndColor(TColor &c) { SetGraphColor(Graph->ScaleBckGndColor, c); }
    void GetScaleColor(TColor &c) { c = Graph->ScaleColor; }
    void SetScaleColor(TColor &c) { SetGraphColor(Graph->ScaleColor, c); }
    void GetNeedleColor(TColor &c) { c = Graph->NeedleColor; }
    void SetNeedleColor(TColor &c) { SetGraphColor(Graph->NeedleColor, c); }
    void GetFont(TFont &f);
    void SetFont(TFont &f);

    TAnalogDisp *Graph = nullptr;
    TPMElement *OutElement = nullptr;
    QLabel *NameLabel = nullptr;
    QLabel *OutNameLabel = nullptr;
    QLabel *ValueLabel = nullptr;
    QLabel *OutValueLabel = nullptr;
    std::vector<QLabel *> ScaleLabels;
    int HeaderHeight = 0;
    int LabelRowTop = 0;
    int LabelColumnLeft = 0;
    int MarkWidth = 0;
    int LabelRowHeight = 0;

private:
    void UpdateLabels();
    void UpdateNameCaptions();
    void UpdateValueText();
    void UpdateOutValueText();
    void PlaceCaptionLines();
    void ShowCaptionLines();
    QString WithUnit(const std::string &number) const;
    void AddUnitCaption(TCaption &caption) const;
    void CreateScaleLabels();
    double ScaleMarkValue(int i) const;
    void LabelScale();
    // Gives scale label i its text and its place along the scale; returns its centre.
    int PlaceScaleLabel(int i);
    void MeasureMarkWidth();
    void RememberGraphSize();
    void KeepGraphSize();
    void ResizeKeepingPlace(int w, int h);
    void SetLayoutOption(bool &field, bool value);
    // Shows the change in captions or labels by resizing the instrument around the scale.
    void ApplyLayoutChange(bool newScaleLabels);
    void SetScaleLimit(double &field, double value);
    void SetGraphColor(TColor &field, TColor value);
    void RepaintGraph();
    void ShowModeRows();

    // Rows the mode shows and hides; cleared when the listing frees its rows.
    static QPointer<TEEEintrag> NameRow, OutNameRow, InputRow, OutputRow, SlideStepsRow;

    double MinScale = 0;
    double MaxScale = 100;
    std::string UnitText;
    bool ShowName = false;
    bool ShowUnit = false;
    bool ShowSource = false;
    bool ScaleLabeling = false;
    bool ShowNumeric = false;
    bool ShowOutName = false;
    bool ShowOutSource = false;
    int Decimal = 2;
    bool FixedDecimal = false;
    int SollGraphWidth = 0;
    int SollGraphHeight = 0;
    // The scale labels show: they are asked for and fit beside the scale.
    bool MarksShown = false;
    // The caption lines show: they are asked for and fit inside the frame.
    bool HeaderShown = false;
};
