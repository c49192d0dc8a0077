// Attacks a chart instrument as a device and a user can: the first byte
// chooses a time chart or an XY chart, the bytes after it are steps, each an
// operation byte and its operands. Control commands go through the channel
// hub as the frames a device sends, with any number a frame can carry; a
// number no frame can carry (no number, infinite) is handed to the command
// as a formula could compute it. Between them come points, Ctrl+wheel
// steps, zoom frames and pans dragged with the mouse, size changes, paints
// of the whole instrument, bursts of points and commands from a port's
// thread, and the GUI thread's turns (its refresh, the actions posted to it)
// wherever they fall. At the end the chart must show exactly the points
// that came after the last clear or reset.

#include "UFunctions.h"
#include "UInterpreter.h"
#include "UOperatorTable.h"
#include "uMemFunctions.h"
#include "uPMTimeChart.h"
#include "uPMXYChart.h"
#include "uSendAnim.h"
#include "uSheet.h"
#include "uTerminal.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Channels of the control input, the X formula and the first curve.
constexpr int ControlChannel = 51, XChannel = 52, YChannel = 53;
constexpr int MaxSteps = 64;
// Steps of one burst from a port's thread.
constexpr int MaxBurst = 8;
// The points that may wait for a refresh: fewer than either chart's queue
// holds, which drops those beyond (and says so).
constexpr int QueueRoom = TPMTimeChart::QueuedRows - 2;
// The largest instrument a step may make; it is painted whole.
constexpr int MaxSide = 640;

TTerminal* Hub = nullptr;

// Takes the actions the chart posts to the GUI thread, as the run sheet does.
class TPostTarget : public QObject
{
public:
    bool event(QEvent* E) override { return HandlePostedEvent(E) || QObject::event(E); }
};

void StartOnce()
{
    static bool Started = false;
    if (Started)
        return;
    Started = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int Argc = 1;
    static char Name[] = "fuzz_chart";
    static char* Argv[] = {Name, nullptr};
    new QApplication(Argc, Argv);
    InitOperators();
    InitFunctions();
    InitMemFunctions();
    CreateDynaFunctionList();
    TInterpreter::InitStack();
    Hub = new TTerminal;
    Terminal = Hub;
    static auto RunSheet = std::make_unique<QWidget>();
    RunSheet->resize(800, 621);
    TSheet::CreateFirstSheet(RunSheet.get());
    RunSheet->show(); // an instrument lays out its parts as it is resized
    static TPostTarget Target;
    TAnim::SetPostTarget(&Target);
}

// The numbers that break ranges, scales and counts; any other comes from
// the input's bytes. Among them the widths about the narrowest the plot maps
// (9.3E-302), interval counts about the most that are marked (1000), and
// grids whose marks lie far from their origin.
const double Specials[] = {
    0, 1, -1, 0.5, 10, 20, -5, 100, 1e-11, 1e15, -1e15, 1e300, -1e300, 1e308, -1e308, DBL_MAX, -DBL_MAX,
    DBL_MIN, std::numeric_limits<double>::denorm_min(), double(INT_MAX), double(INT_MIN), double(INT_MAX) + 1,
    double(LLONG_MAX), 9007199254740992.0, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL,
    1e-303, 1e-301, 9.3e-302, 999, 1000, 1001, -0.3, 0.3, 0.010591, 1e12, 1e12 + 1e6,
};
constexpr std::size_t SpecialCount = sizeof Specials / sizeof Specials[0];

const char* const Words[] = {"Clear", "Reset", "XMin", "XMax", "YMin", "YMax", "XSpacing", "YSpacing"};

class TSteps {
public:
    TSteps(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
    bool Done() const { return FPos >= FSize; }
    int Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    // A special number, or the next eight bytes as one.
    double Number()
    {
        const std::size_t Choice = std::size_t(Byte());
        if (Choice % (SpecialCount + 1) < SpecialCount)
            return Specials[Choice % (SpecialCount + 1)];
        double X = 0;
        const std::size_t N = std::min(sizeof X, FSize - FPos);
        std::memcpy(&X, FData + FPos, N);
        FPos += N;
        return X;
    }
    // A point of the widget, from two bytes: anywhere on it, its edges included.
    QPointF Point(const QWidget* W) { return {Byte() * W->width() / 255.0, Byte() * W->height() / 255.0}; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// A formula reading the channel alone.
std::string Formula(int Channel)
{
    char Text[16];
    std::snprintf(Text, sizeof Text, "#%d", Channel);
    return Text;
}

// The number as a device's frame carries it, or false when no frame can.
bool NumberFrame(int Channel, double X, std::string& Frame)
{
    if (!std::isfinite(X))
        return false;
    char Text[48];
    std::snprintf(Text, sizeof Text, "#%dF%.17g;", Channel, X);
    Frame = Text;
    return true;
}

std::string TextFrame(int Channel, const char* Text)
{
    char Frame[48];
    std::snprintf(Frame, sizeof Frame, "#%dS%s;", Channel, Text);
    return Frame;
}

// Whether an instrument took the frame.
bool Receive(const std::string& Frame)
{
    return Hub->ParseMessage(Frame, nullptr, true);
}

// The points the chart has been sent since its last clear or reset, which
// it must show once the GUI thread has taken its turns; and those that wait
// in its queue: sent since the GUI thread's last refresh and since the last
// clear or reset, which frees the room of the points it removes.
int PointsSent = 0, PointsWaiting = 0;

void Refresh(TPMChartBase* Chart)
{
    Chart->Refresh();
    PointsWaiting = 0;
}

void Command(TPMChartBase* Chart, int Word, double Value)
{
    if (Word == TPMChartBase::cmdClear || Word == TPMChartBase::cmdReset)
        PointsSent = PointsWaiting = 0;
    std::string Frame;
    if (!NumberFrame(ControlChannel, Value, Frame)) {
        Chart->Command(Word, Value);
        return;
    }
    Receive(Frame);
    Receive(TextFrame(ControlChannel, Words[Word]));
}

// A point's numbers: an X value (the XY chart's) and a Y value, or the
// sample time (the time chart's).
struct TPoint {
    double X, Y;
    int Elapsed;
};

TPoint ReadPoint(TPMChartBase* Chart, TSteps& In)
{
    TPoint P{In.Number(), In.Number(), 0};
    if (dynamic_cast<TPMTimeChart*>(Chart))
        P.Elapsed = In.Byte() * 1000;
    return P;
}

// The Y frame, then the X frame or the time chart's sample.
void SendPoint(TPMChartBase* Chart, const TPoint& P)
{
    std::string Frame;
    if (NumberFrame(YChannel, P.Y, Frame))
        Receive(Frame);
    if (auto* Time = dynamic_cast<TPMTimeChart*>(Chart)) {
        Time->Sample(P.Elapsed);
    } else if (!NumberFrame(XChannel, P.X, Frame) || !Receive(Frame)) {
        return;
    }
    ++PointsSent;
    ++PointsWaiting;
}

void Point(TPMChartBase* Chart, TSteps& In)
{
    SendPoint(Chart, ReadPoint(Chart, In));
    Refresh(Chart);
}

// Points and commands, read here and sent from a port's thread in one go,
// as the frames of one datagram are; the GUI thread does not take its turn
// meanwhile.
void Burst(TPMChartBase* Chart, TSteps& In)
{
    struct TStep {
        bool IsPoint;
        TPoint P;
        int Word;
        double Value;
    };
    std::vector<TStep> Steps;
    for (int N = In.Byte() % MaxBurst + 1; N > 0; --N) {
        if (In.Byte() % 2 == 0) {
            Steps.push_back({true, ReadPoint(Chart, In), 0, 0});
        } else {
            const int Word = In.Byte() % 8;
            Steps.push_back({false, {}, Word, In.Number()});
        }
    }
    if (PointsWaiting + int(Steps.size()) > QueueRoom)
        Refresh(Chart);
    std::thread Port([&] {
        for (const TStep& S : Steps)
            S.IsPoint ? SendPoint(Chart, S.P) : Command(Chart, S.Word, S.Value);
    });
    Port.join();
}

// The GUI thread's turn: its refresh and the actions posted to it, in
// either order, or only one of them.
void GuiTurn(TPMChartBase* Chart, int How)
{
    switch (How % 4) {
    case 0:
        Refresh(Chart);
        QCoreApplication::sendPostedEvents();
        break;
    case 1:
        QCoreApplication::sendPostedEvents();
        Refresh(Chart);
        break;
    case 2: Refresh(Chart); break;
    default: QCoreApplication::sendPostedEvents(); break;
    }
}

void Wheel(TChart* Chart, QPointF At, bool In)
{
    QWheelEvent E(At, Chart->mapToGlobal(At), QPoint(), QPoint(0, In ? 120 : -120), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Chart, &E);
}

// A press, one move and a release: with the left button a zoom frame or a
// click, with the right one a pan, along X only with Ctrl.
void Drag(TChart* Chart, QPointF From, QPointF To, Qt::MouseButton Button, Qt::KeyboardModifiers Mods)
{
    QMouseEvent Press(QEvent::MouseButtonPress, From, Chart->mapToGlobal(From), Button, Button, Mods);
    QCoreApplication::sendEvent(Chart, &Press);
    QMouseEvent Move(QEvent::MouseMove, To, Chart->mapToGlobal(To), Qt::NoButton, Button, Mods);
    QCoreApplication::sendEvent(Chart, &Move);
    QMouseEvent Release(QEvent::MouseButtonRelease, To, Chart->mapToGlobal(To), Button, Qt::NoButton, Mods);
    QCoreApplication::sendEvent(Chart, &Release);
}

void Paint(TPMChartBase* Chart)
{
    QImage Image(Chart->size(), QImage::Format_ARGB32_Premultiplied);
    if (!Image.isNull())
        Chart->render(&Image);
}

void Step(TPMChartBase* Chart, TSteps& In)
{
    TChart* Plot = Chart->Chart;
    switch (In.Byte() % 10) {
    case 0: {
        const int Word = In.Byte() % 8;
        Command(Chart, Word, In.Number());
        break;
    }
    case 1: Point(Chart, In); break;
    case 2: {
        const int How = In.Byte();
        Wheel(Plot, In.Point(Plot), How % 2 == 0);
        break;
    }
    case 3: {
        const QPointF From = In.Point(Plot);
        Drag(Plot, From, In.Point(Plot), Qt::LeftButton, Qt::NoModifier);
        break;
    }
    case 4: {
        const bool AlongX = In.Byte() % 2 == 0;
        const QPointF From = In.Point(Plot);
        Drag(Plot, From, In.Point(Plot), Qt::RightButton, AlongX ? Qt::ControlModifier : Qt::NoModifier);
        break;
    }
    case 5: {
        const int W = In.Byte() * MaxSide / 255, H = In.Byte() * MaxSide / 255;
        Chart->resize(W, H);
        Chart->PanelResize(Chart);
        break;
    }
    case 6: Paint(Chart); break;
    case 7: {
        int Axes = In.Byte() % 8;
        Chart->SetAxisQty(Axes);
        break;
    }
    case 8: Burst(Chart, In); break;
    default: GuiTurn(Chart, In.Byte()); break;
    }
}

TPMChartBase* NewChart(bool XY)
{
    TPMChartBase* Chart = XY ? static_cast<TPMChartBase*>(TPMXYChart::ElemCreate()) : TPMTimeChart::ElemCreate();
    std::string Control = Formula(ControlChannel), Y = Formula(YChannel), X = Formula(XChannel);
    Chart->SetControlSource(Control);
    Chart->SetCurveSource(1, Y);
    if (XY)
        Chart->SetSource(X);
    CompileAll();
    return Chart;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    StartOnce();
    if (Size == 0)
        return 0;
    // Each input starts from channels that never received anything.
    for (int C : {ControlChannel, XChannel, YChannel}) {
        Hub->Kanal[std::size_t(C)].Value = 0;
        Hub->Kanal[std::size_t(C)].Text.clear();
    }
    TSteps In(Data + 1, Size - 1);
    TPMChartBase* Chart = NewChart(Data[0] % 2 == 0);
    PointsSent = PointsWaiting = 0;
    for (int I = 0; I < MaxSteps && !In.Done(); ++I)
        Step(Chart, In);
    QCoreApplication::sendPostedEvents();
    Refresh(Chart);
    const int Shown = Chart->Chart->Series[0].Count();
    if (Shown != PointsSent) {
        std::fprintf(stderr, "the chart shows %d points where %d came after its last clear or reset\n", Shown,
                     PointsSent);
        std::abort();
    }
    Paint(Chart);
    TSheet::ClearElements(ActiveSheet);
    QCoreApplication::sendPostedEvents();
    return 0;
}
