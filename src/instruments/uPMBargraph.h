#pragma once
// `TPMBargraph`: a bar of equal segments showing the value of its formula, or
// dragged by the user to send a number, or both; with an optional caption line
// and scale labels at both ends.
// `TBargraph`: the painted bar of equal segments inside the bar graph, lit up
// to a position between 0 and 1, each group optionally with a soft halo, and
// dragged with the left mouse button. It knows no values: its owner converts
// them to positions and hears of a finished drag through OnRelease.

#include "uFileLoader.h"
#include "uGraphicTools.h"
#include "uPMControls.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <string>
#include <utility>

class QLabel;
class TBarCanvas;
class TEEEintrag;

namespace upmbargraph {
extern const TResString sbartitel, sbarscalemarks, sbarscalelimits, sbarsteps, sbarstepclear, sbarframeclear;
extern const TResString sbarlighteffect, sbarlightcol, sbardarkcol, sbarbackgnd, sbardescr;
} // namespace upmbargraph

class TBargraph : public QWidget {
    Q_OBJECT
public:
    enum TMode : int { ModeIn = 0, ModeOut = 1, ModeInOut = 2 };

    explicit TBargraph(QWidget *parent);

    // Stores a new filled fraction; NaN shows an empty bar, the rest is clamped to 0..1.
    void SetPosition(double p);
    // Draws the whole bar into Bitmap at the control's size.
    void Paint();
    // Only the part PART of it, into Bitmap, whose offset is PART's top left.
    void Paint(const QRect &part);
    // Number of lit segments for a position: rounded half to even.
    static int LitCount(double position, int stepQty);

    double Position = 0.5;
    // Read on receive threads, which drop arriving numbers in output mode.
    std::atomic<int> Mode{ModeInOut};
    bool Vertical = true;
    int ClearanceX = 5;
    int ClearanceY = 5;
    int StepClearance = 2;
    int SegmentSize = 0;
    int StepQty = 10;
    TColor ScaleBckGndColor = 0xFFFFFF;
    TColor LightColor = 0x0000FF;
    TColor DarkColor = 0x000000;
    bool EffectA = true;
    bool EffectB = false;
    int ScaleStart = 0;
    int ScaleEnd = 0;
    TColor EndColorStrong = 0;
    TColor EndColorWeak = 0;
    QImage Bitmap;
    bool Dragging = false;

    // The owner's stored value as a position: where a drag that leaves the bar returns to.
    std::function<double()> StoredPosition;
    // A drag released on the bar, with the position it ended on.
    std::function<void(double)> OnRelease;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void UpdateScale();
    // The pointer as a position snapped to a segment boundary; outside tells
    // whether it left the bar across its axis.
    double PointerPosition(const QPoint &pos, bool &outside);
    void ReturnToStored();
    void DrawGroup(TBarCanvas &cv, int &p, int &extra, int count, TColor color, bool effect);
};

class TPMBargraph : public TPMAnimElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 13;
    // Beyond these no segment fits any bar, and a paint would take seconds.
    static constexpr int MaxStepQty = 1000;
    static constexpr int MaxClearance = 1000;

    explicit TPMBargraph(QWidget *owner);
    ~TPMBargraph() override;
    // A new bar graph on the active sheet.
    static TPMBargraph *ElemCreate() { return CreateOnActiveSheet<TPMBargraph>(); }

    // Receive threads: arriving numbers are dropped in output mode, so only the user moves the bar.
    void SetValue(double x) override;
    void Refresh() override;
    void Reset() override;
    void UpdateCaption() override { UpdateNameLabel(); }
    void SourceChanged() override { UpdateNameLabel(); }
    void PanelResize(QObject *sender) override;
    void ShowCompileState() override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    double ValueToPos(double v) const { return (v - MinScale) / (MaxScale - MinScale); }
    double PosToValue(double p) const { return p * (MaxScale - MinScale) + MinScale; }
    // Stores the value of a finished drag and sends it as a number frame. GUI thread.
    void SendValue(double p);
    void UpdateNameLabel();
    // Shows the scale labels as the layout fitted them, beside the bar's ends.
    void PlaceScaleLabels();

    void GetMinScale(double &v) { v = MinScale; }
    void SetMinScale(double &v);
    void GetMaxScale(double &v) { v = MaxScale; }
    void SetMaxScale(double &v);
    void GetUnit(std::string &s) { s = UnitText; }
    void SetUnit(std::string &s);
    void GetShowName(bool &b) { b = ShowName; }
    void SetShowName(bool &b);
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b);
    void GetShowUnit(bool &b) { b = ShowUnit; }
    void SetShowUnit(bool &b);
    void GetShowMarks(bool &b) { b = ShowMarks; }
    void SetShowMarks(bool &b);
    void GetOutSource(std::string &s);
    void SetOutSource(std::string &s);
    void GetMode(int &v);
    void SetMode(int &v);
    void GetOrientation(int &v) { v = Graph->Vertical ? 1 : 0; }
    void SetOrientation(int &v);
    void GetStepQty(int &v) { v = Graph->StepQty; }
    void SetStepQty(int &v);
    void GetStepClearance(int &v) { v = Graph->StepClearance; }
    void SetStepClearance(int &v);
    void GetClearanceX(int &v) { v = Graph->ClearanceX; }
    void SetClearanceX(int &v);
    void GetClearanceY(int &v) { v = Graph->ClearanceY; }
    void SetClearanceY(int &v);
    void GetEffectA(bool &b) { b = Graph->EffectA; }
    void SetEffectA(bool &b);
    void GetEffectB(bool &b) { b = Graph->EffectB; }
    void SetEffectB(bool &b);
    void GetScaleBckGndColor(TColor &c) { c = Graph->ScaleBckGndColor; }
    void SetScaleBckGndColor(TColor &c);
    void GetLightColor(TColor &c) { c = Graph->LightColor; }
    void SetLightColor(TColor &c);
    void GetDarkColor(TColor &c) { c = Graph->DarkColor; }
    void SetDarkColor(TColor &c);

    TBargraph *Graph = nullptr;
    QLabel *NameLabel = nullptr;
    QLabel *MinLabel = nullptr;
    QLabel *MaxLabel = nullptr;
    // The output: its formula names the output channel.
    TPMElement *OutElement = nullptr;
    int HeaderHeight = 0;
    int LabelRowHeight = 0;
    int MarkWidth = 0;
    int LabelTextHeight = 0;
    int LabelColumnWidth = 0;

private:
    // Shows the input row, the output row or both, as the mode asks.
    static void ShowRowsByMode(int mode);
    // A bar setting changed: redraw and renew the edit proxy.
    void GraphChanged();
    // The caption line or the scale labels changed the instrument's size.
    void SizeChanged();
    void SetCaptionFlag(bool &flag, bool b);
    // The texts of the scale ends; sets the room they ask for.
    std::pair<QString, QString> MeasureScaleLabels();
    int MinBarThickness() const;
    int LowerLabelNeeds() const;
    void SetGraphClearance(int &field, int &v);

    static QPointer<TEEEintrag> InputRow, OutputRow; // cleared when the listing frees its rows

    // The room the scale labels take across the bar: the column beside an upright
    // bar, the row under a level one; less than MarkWidth or none where the bar
    // would otherwise be too thin to show its value.
    int MarkRoom = 0;

    double MinScale = 0;
    double MaxScale = 100;
    std::string UnitText;
    bool ShowName = false;
    bool ShowUnit = false;
    bool ShowSource = false;
    bool ShowMarks = false;
};
