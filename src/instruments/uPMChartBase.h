#pragma once
// `TPMChartBase`: what the time chart and the XY chart share. A plot of up to
// ten curves on up to six Y axes; the formulas of the curves, each in the
// instrument or in a sub-element; the control input whose texts clear, reset
// and rescale the chart; the queue of rows from the computing thread, drained
// on the GUI thread; the caption line; the mark texts; and the blocks their
// property listings and save sets have in common.

#include "uBuffer.h"
#include "uChart.h"
#include "uFileLoader.h"
#include "uFixedIntervalChartSource.h"
#include "uPMControls.h"

#include <QPointer>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class QLabel;
class TEEEintrag;

// The captions of one chart class's listing that differ between the classes.
struct TChartTexts {
    const TResString &CurveSettings, &CurveColor, &CurveStrength, &CurveAxis;
    const TResString *CurveDescr; // a description row under the curve rows, when set
    const TResString &AxisSettings, &XAxisSettings, &XScale, &YScale, &Spacing;
    const TResString *SpacingX, *SpacingY; // the spacing row's sub-captions; none when null
    const TResString &AxisQty;
    // The Y-axis rows read this text, a blank when YAxisBlank, and the axis number.
    const TResString &YAxisSettings;
    bool YAxisBlank;
    const TResString &AxisTitle, &Decimal, &FixDecimal, &AxisColor, &ScaleFont, &TitleFont;
    const TResString &Side, &LeftSide;
    const TResString &Control, &ControlDescr;
    const TResString &CurveBackColor, &Descr;
    int DescrHeight;
};

// What each chart class keeps once, for all its instances: its listing and
// save set, and the rows and keys the curve and axis counts show and enable.
struct TChartClass {
    TEEListing *Listing = nullptr;
    TFLSet *LoadSet = nullptr;
    std::array<QPointer<TEEEintrag>, TChart::MaxSeries + 1> CurveRows; // by curve number
    std::array<QPointer<TEEEintrag>, TChart::MaxYAxes + 1> AxisRows;   // by axis number
};

class TPMChartBase : public TPMElement {
    Q_OBJECT
public:
    static constexpr int MaxCurves = TChart::MaxSeries;
    static constexpr int MaxAxes = TChart::MaxYAxes;
    static constexpr int MaxDecimals = 20;
    static constexpr int MaxLineWidth = 50;
    // A curve holding more points loses its oldest DropCount at the next refresh.
    static constexpr int MaxPoints = 100000;
    static constexpr int DropCount = 5000;
    static constexpr std::array<TColor, MaxCurves> CurveColors = {
        0x1C46F0, 0x926221, 0x0F8815, 0x4E34A7, 0x05CCFE, 0x000040, 0x6A6A6A, 0x8000FF, 0xFF8000, 0xFFFF00};

    // The control commands, in the order their words are tried.
    enum TCommand { cmdClear, cmdReset, cmdXMin, cmdXMax, cmdYMin, cmdYMax, cmdXSpacing, cmdYSpacing };
    // The command a text names: the first word it begins with, its letters A
    // to Z folded to lower case; -1 for none.
    static int MatchCommand(const std::string &text);

    // Rows is how many rows the queue between the threads holds per half,
    // plus one; an X range narrower than LeastXWidth is refused.
    TPMChartBase(QWidget *owner, int rows, double leastXWidth = 0);
    ~TPMChartBase() override;

    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    void SetBckGndColor(TColor &c) override;
    void ShowCompileState() override;
    TEEListing *GetListing() override { return Class().Listing; }

    // Curves 1..10 and Y axes 1..6; axis 0 is the X axis. An index out of
    // range reads as a default and changes nothing.
    void GetCurveQty(int &v);
    void SetCurveQty(int &v);
    void GetAxisQty(int &v);
    void SetAxisQty(int &v);
    void GetCurveSource(int i, std::string &s);
    void SetCurveSource(int i, std::string &s);
    void GetCurveColor(int i, TColor &c);
    void SetCurveColor(int i, TColor &c);
    void GetCurveStrength(int i, int &v);
    void SetCurveStrength(int i, int &v);
    void GetCurveAxis(int i, int &v);
    void SetCurveAxis(int i, int &v);
    void GetUnit(std::string &s) { s = UnitText; }
    void SetUnit(std::string &s);
    void GetShowName(bool &b) { b = ShowName; }
    void SetShowName(bool &b) { SetShowFlag(ShowName, b); }
    void GetShowUnit(bool &b) { b = ShowUnit; }
    void SetShowUnit(bool &b) { SetShowFlag(ShowUnit, b); }
    void GetControlSource(std::string &s);
    void SetControlSource(std::string &s);
    void GetFont(TFont &f);
    void SetFont(TFont &f);
    void GetCurveBackColor(TColor &c) { c = Chart->BackColor; }
    void SetCurveBackColor(TColor &c);
    void GetXMin(double &x) { x = XMin; }
    void SetXMin(double &x);
    void GetXMax(double &x) { x = XMax; }
    void SetXMax(double &x);
    void GetYMin(int k, double &x);
    void SetYMin(int k, double &x);
    void GetYMax(int k, double &x);
    void SetYMax(int k, double &x);
    void GetSpacing(int k, int &v);
    void SetSpacing(int k, int &v);
    void GetDecimals(int k, int &v);
    void SetDecimals(int k, int &v);
    void GetFixDecimals(int k, bool &b);
    void SetFixDecimals(int k, bool &b);
    void GetAxisTitle(int k, std::string &s);
    void SetAxisTitle(int k, std::string &s);
    void GetAxisTitleShown(int k, bool &b);
    void SetAxisTitleShown(int k, bool &b);
    void GetAxisLeft(int k, bool &b);
    void SetAxisLeft(int k, bool &b);
    void GetAxisColor(int k, TColor &c);
    void SetAxisColor(int k, TColor &c);
    void GetScaleFont(int k, TFont &f);
    void SetScaleFont(int k, TFont &f);
    void GetTitleFont(int k, TFont &f);
    void SetTitleFont(int k, TFont &f);

    // The text of a mark of the source's axis: the value cut or padded to the
    // axis's decimals, plus one decimal per power of ten the view is zoomed in.
    std::string FormatMark(const TFixedIntervalChartSource &source, double value, double zoomFactor) const;

    // All points of the ten curves go; time, window and queued rows stay.
    void ClearCurves();
    // Every Y axis maps its range onto 0..1; curves on axes no longer in use go to axis 1.
    void UpdateTransforms();
    // The text arriving on the control input: the command it names, with
    // the value the input held when the text came. The delivering thread
    // never waits for the GUI thread; see Command.
    void ControlCommand();
    // A command from any thread. It acts at once on the state the commands
    // and setters share, so each range command pushes from the range the
    // commands before it left; the chart takes the latest state on the GUI
    // thread, at once on that thread, else in the one action that waits
    // there however many commands come.
    void Command(int command, double value);
    // GUI thread: the state the commands left.
    void DoAction(int param) override;
    // The "reset" command's work on the GUI thread, besides the clear that
    // comes with it: the X range as configured.
    virtual void ResetCommand() = 0;

    TChart *Chart = nullptr;
    QLabel *NameLabel = nullptr;
    int LabelHeight = 0;
    // The formula of each curve: the instrument itself or a sub-element.
    std::array<TPMElement *, MaxCurves + 1> CurveElem{};
    TAttachedPMElement *ControlElem = nullptr;
    int CurveQty = 1;
    int AxisQty = 1;
    double XMin = 0, XMax = 20, XWidth = 20;
    std::array<double, MaxAxes + 1> YMin{}, YMax{}, YRange{};
    std::array<int, MaxAxes + 1> Decimals{};
    std::array<bool, MaxAxes + 1> FixDecimals{};
    TFixedIntervalChartSource XMarkSource;
    std::array<TFixedIntervalChartSource, MaxAxes + 1> YMarkSource;
    std::string UnitText;
    bool ShowName = false;
    bool ShowUnit = false;

protected:
    virtual TChartClass &Class() const = 0;
    // After the X range changed by a setter.
    virtual void XRangeChanged() = 0;
    // On the thread delivering a "reset", where it came among the rows: the
    // time the rows after it are taken at starts again.
    virtual void RestartTime() {}
    // After the X spacing changed.
    virtual void XSpacingChanged(int count) { (void)count; }

    // The control input, a sub-element whose texts name commands.
    void CreateControlInput(const std::string &typeName);
    // The sub-element holding the formula of curve i.
    void CreateCurveInput(int i, const std::string &typeName, bool registerDeps);
    // The values of the curves, by curve number.
    using TCurveValues = std::array<double, MaxCurves + 1>;
    // Any thread: a point at X for each of curves 1..Curves is queued. Called
    // where the values were taken, under the lock a clear or a reset comes
    // under, so that one coming after them takes the points and one coming
    // before leaves them, whenever the GUI thread gets to either.
    void QueueRow(double x, const TCurveValues &values, int curves);
    // The queued rows become points of the curves in use, and each clear
    // commanded meanwhile takes the points that came before it, however
    // late the GUI thread gets to either; a curve above MaxPoints loses its
    // oldest. False when nothing was queued.
    bool DrainRows();
    void DropOldest(int curve);
    // How many curves the computing thread puts into a row (any thread).
    int RowCurves() const { return FRowCurves.load(std::memory_order_acquire); }
    // The X axis shows a..b, its marks counted from a.
    void SetXExtent(double a, double b);
    // The formula of X, when the chart has one besides its curves.
    virtual const TPMElementCore *XFormula() const { return nullptr; }
    TColor CurvesCompileColor(const TPMElementCore *xFormula) const;

    // The rows a chart class's listing has of its own, each ended by a line.
    struct TOwnRows {
        std::function<void()> BeforeCurves, BeforeScales, AfterScales;
    };
    // The listing of a chart class: the rows both classes have, with the
    // class's own where they stand; curve i's row reads CurveCaption(i).
    static void BuildChartListing(TChartClass &cls, const TChartTexts &t, const TResString &title,
                                  const TResString &curveQty, const std::function<QString(int)> &curveCaption,
                                  const TOwnRows &own);
    // The blocks of the save sets the two classes share.
    static void AddCurveKeys(TFLSet &set, const std::string &sourceStem);
    static void AddCaptionKeys(TFLSet &set);
    static void AddControlAndStyleKeys(TFLSet &set);
    static void AddXRangeKeys(TFLSet &set, const std::string &minKey, const std::string &maxKey);
    static void AddAxisKeys(TFLSet &set);

    TRealArrayBuffer RowBuffer;

private:
    // One axis as the latest command or setter left it: its range, and how
    // many intervals its marks divide it into; and the least width it takes.
    struct TAxisState {
        double Min = 0, Max = 0, Width = 0;
        int Spacing = 1;
        double LeastWidth = 0;
    };
    // The axes (0: X) as the commands and setters leave them, a step ahead
    // of the chart while an action waits; what changed since the chart took
    // them, one bit per axis; and whether a reset waits.
    struct TCommanded {
        std::array<TAxisState, MaxAxes + 1> Axes;
        unsigned RangesChanged = 0, SpacingsChanged = 0;
        bool Reset = false;

        // The pushing rule on the range of axis k.
        void PushRange(int k, double v, bool minimum);
        void SetSpacing(int k, int count);
    };

    // Changes the shared state and hands it to the chart.
    template <class F>
    void ChangeCommanded(F &&change);
    void ApplyCommanded();
    // Any thread, for a clear or a reset: the rows queued before it go.
    void DropRowsBefore();
    void ApplyCurveQty();
    void ShowCurveEntries();
    void ApplyAxisQty();
    TChartAxis *AxisAt(int k) const;
    void Repaint();
    void TextRoomChanged();
    static void AddCurveRows(TChartClass &cls, const TChartTexts &t, const std::function<QString(int)> &caption);
    static void AddScaleRows(const TChartTexts &t);
    static void AddAxisAndControlRows(TChartClass &cls, const TChartTexts &t);
    static void AddStyleRows(const TChartTexts &t);
    static void AddXAxisRows(const TChartTexts &t);
    static void AddYAxisRows(const TChartTexts &t);

    std::atomic<int> FRowCurves{1};
    std::recursive_mutex FCommandLock;
    TCommanded FCommanded; // under FCommandLock
    // The clears and resets commanded so far, which each row carries as it
    // was when its values were taken; and those the curves show (GUI thread).
    std::atomic<std::uint64_t> FClearsCommanded{0};
    std::uint64_t FClearsShown = 0;
};

// The pushing rule of every range: a minimum at or above the maximum takes
// the maximum along by the old width, and the other way round, so a range
// never becomes empty or inverted. A value that is no number, or that would
// give a range too wide for a number, or narrower than the plot can map or
// than Least, changes nothing.
void PushRangeMin(double &lo, double &hi, double &width, double v, double least);
void PushRangeMax(double &lo, double &hi, double &width, double v, double least);
