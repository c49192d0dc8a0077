#pragma once
// `TPMXYChart`: the XY chart. Its own formula is X; each new X value adds one
// point to every curve in use, at that X and the last value of the curve's Y
// formula. The receiving thread only queues the row; the GUI thread draws the
// queued rows at the 400 ms refresh.

#include "uPMChartBase.h"

namespace upmxychart {
extern const TResString sxychtitel, sxychanzkurven, sxychscalex, sxychscaley, sxychspacing, sxychkurvenlinie;
extern const TResString sxychachseinst, sxychsteuerkanal, sxychcurvebackcol, sxychdescr, sxychkurveneinst;
extern const TResString sxychkuvenfarbe, sxychkurvenstaerke, sxychyachse, sxychcurvesettingdescr;
extern const TResString sxychxachseinst, sxychanzyachsen, sxychyachseinst, sxychachtitel, sxychdecimal;
extern const TResString sxychfixeddecim, sxychachsfarbe, sxychskalenfont, sxychtitelfont, sxychanordnung;
extern const TResString sxychlinks, sxychsteuerkanaldescr;
} // namespace upmxychart

class TPMXYChart : public TPMChartBase {
    Q_OBJECT
public:
    static constexpr int TypeCode = 4;
    static constexpr int QueuedRows = 1000;

    explicit TPMXYChart(QWidget *owner);
    // A new XY chart on the active sheet.
    static TPMXYChart *ElemCreate() { return CreateOnActiveSheet<TPMXYChart>(); }

    // A new X value, on the thread that computed it under the hub's receive
    // lock: one row of X and the curves' last Y values is queued.
    void SetValue(double x) override;
    void Refresh() override;
    void Reset() override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }

    void ResetCommand() override;

    void GetLineVisible(bool &b) { b = Chart->Series[0].LineVisible; }
    void SetLineVisible(bool &b);

    static void BuildListing();
    static void BuildLoadSet();
    static TChartClass ClassData;

protected:
    TChartClass &Class() const override { return ClassData; }
    void XRangeChanged() override { SetXExtent(XMin, XMax); }
    const TPMElementCore *XFormula() const override { return this; }
};
