#pragma once
// `TPMClock`: the clock sender. While a run is connected it sends the value of
// its own formula to its output channel at a fixed interval, computing the
// formula at the moment of sending rather than when inputs arrive.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QPointer>
#include <string>

class QLabel;
class QTimer;
class TEEEIntPaar;

namespace upmclock {
extern const TResString sclkdenom, sclktitel, sclkvalue, sclkcycle, sclkoutvalue, sclkdecimal;
extern const TResString sclkfixeddecim, sclkonrun, sclkhide, sclkdescr;
} // namespace upmclock

class TPMClock : public TPMAnimElement {
    Q_OBJECT
public:
    static constexpr double MinInterval = 0.1;
    static constexpr double MaxInterval = 2592000; // 30 days
    static constexpr int MaxDecimal = 20;

    explicit TPMClock(QWidget *owner);
    ~TPMClock() override;
    // A new clock sender on the active sheet.
    static TPMClock *ElemCreate() { return CreateOnActiveSheet<TPMClock>(); }

    // The value reset leaves the clock alone.
    void Reset() override {}
    void StreamStart() override;
    void StreamStop() override;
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

    // One send: the formula computed now, its value to the output channel.
    void TimerTick();

    void GetFormula(std::string &s);
    void SetFormula(std::string &s);
    void GetInterval(double &x) { x = Interval; }
    void SetInterval(double &x);
    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b);
    void GetShowInSource(bool &b) { b = ShowInSource; }
    void SetShowInSource(bool &b);
    void GetShowOutSource(bool &b) { b = ShowOutSource; }
    void SetShowOutSource(bool &b);
    void GetShowValue(bool &b);
    void SetShowValue(bool &b);
    void GetDecimal(int &v) { v = Decimal; }
    void SetDecimal(int &v);
    void GetFixedDecimal(bool &b) { b = FixedDecimal; }
    void SetFixedDecimal(bool &b);
    void GetHideInRun(bool &b) { b = HideInRun; }
    void SetHideInRun(bool &b) { HideInRun = b; }

    QLabel *DenomLabel = nullptr;
    QLabel *FormulaLabel = nullptr;
    QLabel *ValueLabel = nullptr;
    QLabel *OutLabel = nullptr;
    QLabel *ClockIcon = nullptr;
    QTimer *Timer = nullptr;
    // The formula: compiled with the other instruments, but never registered
    // at its channels, so arriving values do not recompute it.
    TPMElement *FormulaElement = nullptr;

private:
    void UpdateLabels();
    void AdjustHeight();
    void UpdateValueLabel();
    void PlaceValueLine();
    void ShowValueEntries();
    void ApplyInterval();

    // Cleared when the listing frees its rows.
    static QPointer<TEEEIntPaar> SizeRow;
    static QPointer<QWidget> DecimalRow;
    static QPointer<QWidget> FixedDecimalRow;

    bool ShowDenom = true;
    bool ShowInSource = true;
    bool ShowOutSource = true;
    bool ShowValue = false;
    double Interval = 1.0;
    int Decimal = MaxDecimal;
    bool FixedDecimal = false;
    // A period beyond the timer's range runs as this many equal ticks.
    int TicksPerSend = 1;
    int TicksLeft = 1;
};
