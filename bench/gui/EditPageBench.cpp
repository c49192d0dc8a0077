// Projects of many instruments on one sheet, and of large instruments, opened
// and saved as the program does it: the whole shell started and shown
// (offscreen, at the window's designed size), the file commands with their
// progress form, on the edit page where a project opens, or on the run page
// chosen after the load. Each step runs until the window has painted what it
// shows. Beside the time: the paints of instruments (a picture of one for the
// edit page is a paint of it) and of their proxies, the heap the open project
// holds and the peak of the resident memory.
//
// Then the edit page's other ways of touching every instrument, on a sheet of
// N: a language switch, the run page and back, another sheet and back,
// pasting many, "Werte löschen", dragging a group, a change of the window's
// font, dragging a large instrument off the others and back. The cost per
// instrument should stay the same as N grows.
#include "BenchShell.h"
#include "HeapInUse.h"
#include "uCopyPaste.h"
#include "uEditMode.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uLangUpdate.h"
#include "uPMControls.h"
#include "uSheet.h"
#include "uSheetTabs.h"
#include "uTabBar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum TPage { RunPage = 0, EditPage = 1 };
// Rows of 8 instruments of 160 x 60, 170 x 65 apart, as a user lines them up:
// beyond 9000 pixels the file's positions are refused, and the instruments
// from about the 1110th on stay at the top. A grid of 50 a row keeps 4000
// within the range.
enum TLayout { RowsOfEight = 0, GridInRange = 1 };

std::string ProjectName(const QString &name)
{
    return QDir(BenchShell().Dir.path()).filePath(name).toStdString();
}

void WriteText(const std::string &name, const std::string &text)
{
    QFile f(QString::fromStdString(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(text.data(), qint64(text.size()));
}

// A numeric display of 1000 x 600 at the top left, on top of the instruments before it.
const char *const LargeOnTop = "PMNUMERICDISP\ndenom \"Groß\"\nposition x=10 y=10\nsize x=1000 y=600\n";

// N value forwarders on one sheet, and the large display over them when asked.
std::string WriteForwarders(int n, TLayout layout, bool largeOnTop = false)
{
    const int perRow = layout == RowsOfEight ? 8 : 50;
    const std::string name =
        ProjectName(QStringLiteral("forwarders%1_%2%3.pelm").arg(n).arg(int(layout)).arg(largeOnTop ? "_large" : ""));
    std::string text = "PMGENERAL\nPMSHEET\nname \"Anlage\"\n";
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        text += "PMINOUT\ndenom \"Weiter " + k + "\"\ninSource \"#" + std::to_string(i % 100 + 1) +
                "\"\noutSource \"#" + std::to_string(i % 100 + 101) + "\"\nposition x=" +
                std::to_string((i % perRow) * 170 + 10) + " y=" + std::to_string((i / perRow) * 65 + 10) +
                "\nsize x=160 y=60\n";
    }
    if (largeOnTop)
        text += LargeOnTop;
    WriteText(name, text);
    return name;
}

// Instruments as large as they may grow: one numeric display, three, or one
// of every class that takes a size (the bitmap controls take their picture's);
// and for comparison one of every class at an ordinary 160 x 60.
enum TLarge { OneDisplay = 0, ThreeDisplays = 1, EveryClass = 2, EveryClassOrdinary = 3 };

const char *const LargeClasses[] = {
    "PMNUMERICDISP", "PMANALOGDISP", "PMTIMECHART", "PMXYCHART", "PMREMOTELABEL", "PMSTRINGSEND",
    "PMBUTTON",      "PMLED",        "PMBLINKLED",  "PMFILEREC", "PMPICTURE",     "PMSWITCH",
    "PMINOUT",       "PMBarGraph",   "PMNUMERICOUT", "PMCLOCK",  "PMBEEP",        "PMMultiLED",
    "PMLUT",         "PMBMPBUTTON",  "PMBmpSwitch", "PMBmpSlider", "PMTrayIcon"};

// COUNT instruments of SIZE, 9000 x 9000 unless told, of CLASSES in turn.
std::string WriteLarge(const QString &file, const std::vector<const char *> &classes, int count,
                       QSize size = QSize(9000, 9000))
{
    const std::string name = ProjectName(file);
    std::string text = "PMGENERAL\nPMSHEET\nname \"Anlage\"\n";
    for (int i = 0; i < count; ++i)
        text += std::string(classes[std::size_t(i) % classes.size()]) + "\ndenom \"Groß " + std::to_string(i) +
                "\"\nposition x=" + std::to_string(i * 10) + " y=" + std::to_string(i * 10) +
                "\nsize x=" + std::to_string(size.width()) + " y=" + std::to_string(size.height()) + "\n";
    WriteText(name, text);
    return name;
}

std::string WriteLarge(TLarge kind)
{
    const QString file = QStringLiteral("large%1.pelm").arg(int(kind));
    if (kind == EveryClass || kind == EveryClassOrdinary)
        return WriteLarge(file, {std::begin(LargeClasses), std::end(LargeClasses)}, int(std::size(LargeClasses)),
                          kind == EveryClass ? QSize(9000, 9000) : QSize(160, 60));
    return WriteLarge(file, {LargeClasses[0]}, kind == OneDisplay ? 1 : 3);
}

// Lets the window paint what a step changed; a picture taken asks for
// another round of paints.
void Settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Paints of instruments and of their edit-page proxies.
class TPaintCounter : public QObject {
public:
    TPaintCounter() { qApp->installEventFilter(this); }
    ~TPaintCounter() override { qApp->removeEventFilter(this); }
    long Instruments = 0, Proxies = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            Instruments += qobject_cast<TPMElement *>(watched) != nullptr;
            Proxies += qobject_cast<TEditComp *>(watched) != nullptr;
        }
        return false;
    }
};

// The resident memory in bytes: now, and at its peak since the last reset.
long StatusBytes(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kb = 0;
            status >> kb;
            return kb * 1024;
        }
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

constexpr double MiB = 1024.0 * 1024.0;

struct TMemory {
    TMemory() : Heap(HeapInUse()), Resident(StatusBytes("VmRSS:")) { ResetPeak(); }
    // Heap held since, and how far the resident memory rose above its start.
    void Report(benchmark::State &state) const
    {
        state.counters["MiB held"] = (double(HeapInUse()) - double(Heap)) / MiB;
        state.counters["MiB peak"] = (double(StatusBytes("VmHWM:")) - double(Resident)) / MiB;
    }
    std::size_t Heap;
    long Resident;
};

// The project as the file command opens it: the edit page shows it; the run
// page is chosen afterwards, as the start option or the command line does.
bool Open(const std::string &name, TPage page)
{
    const bool ok = FileHandling->OpenNamed(name);
    if (page == RunPage)
        TabBar->SetTabIndex(0);
    Settle();
    return ok;
}

// Times Step in each iteration, Prepare running before it outside the timing,
// and reports the paints and memory of the step and its time per instrument.
// The project is emptied at the end.
template <class P, class S>
void Measure(benchmark::State &state, int count, P prepare, S step)
{
    qint64 ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        TMemory memory;
        TPaintCounter paints;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const bool ok = step();
        ns += t.nsecsElapsed();
        state.PauseTiming();
        memory.Report(state);
        state.counters["instrument paints"] = double(paints.Instruments);
        state.counters["proxy paints"] = double(paints.Proxies);
        if (!ok)
            state.SkipWithError("load failed");
        state.ResumeTiming();
    }
    state.counters["us/instrument"] = double(ns) / 1000.0 / double(count) / double(state.iterations());
    FileHandling->NewProject();
    Settle();
}

// Before each open the project is emptied, outside the timing.
void OpenProject(benchmark::State &state, const std::string &name, TPage page, int count)
{
    BenchShell();
    Measure(
        state, count,
        [] {
            FileHandling->NewProject();
            Settle();
        },
        [&] { return Open(name, page); });
}

// Ctrl+S's file command, the project open and shown since.
void SaveProject(benchmark::State &state, const std::string &name, TPage page, int count)
{
    BenchShell();
    FileHandling->NewProject();
    if (!Open(name, page))
        state.SkipWithError("load failed");
    Settle();
    Measure(state, count, [] {}, [] {
        FileHandling->Save();
        Settle();
        return true;
    });
}

void CountArgs(benchmark::internal::Benchmark *b)
{
    for (int layout : {RowsOfEight, GridInRange})
        for (int page : {RunPage, EditPage})
            for (int n : {500, 1000, 2000, 4000})
                b->Args({n, page, layout});
    b->ArgNames({"n", "page", "layout"})->Iterations(1)->Unit(benchmark::kMillisecond);
}

void BM_OpenInstruments(benchmark::State &state)
{
    const int n = int(state.range(0));
    OpenProject(state, WriteForwarders(n, TLayout(state.range(2))), TPage(state.range(1)), n);
}
BENCHMARK(BM_OpenInstruments)->Apply(CountArgs);

void BM_SaveInstruments(benchmark::State &state)
{
    const int n = int(state.range(0));
    SaveProject(state, WriteForwarders(n, TLayout(state.range(2))), TPage(state.range(1)), n);
}
BENCHMARK(BM_SaveInstruments)->Apply(CountArgs);

void LargeArgs(benchmark::internal::Benchmark *b)
{
    for (int kind : {OneDisplay, ThreeDisplays, EveryClass, EveryClassOrdinary})
        for (int page : {RunPage, EditPage})
            b->Args({kind, page});
    b->ArgNames({"large", "page"})->Iterations(1)->Unit(benchmark::kMillisecond);
}

void BM_OpenLargeInstruments(benchmark::State &state)
{
    OpenProject(state, WriteLarge(TLarge(state.range(0))), TPage(state.range(1)), 1);
}
BENCHMARK(BM_OpenLargeInstruments)->Apply(LargeArgs);

void BM_SaveLargeInstruments(benchmark::State &state)
{
    SaveProject(state, WriteLarge(TLarge(state.range(0))), TPage(state.range(1)), 1);
}
BENCHMARK(BM_SaveLargeInstruments)->Apply(LargeArgs);

// One instrument of 9000 x 9000 of each class alone, opened and saved on the
// run page: which class costs its size.
void LargeClassArgs(benchmark::internal::Benchmark *b)
{
    for (int c = 0; c < int(std::size(LargeClasses)); ++c)
        b->Args({c});
    b->ArgNames({"class"})->Iterations(1)->Unit(benchmark::kMillisecond);
}

std::string WriteLargeClass(benchmark::State &state)
{
    const char *cls = LargeClasses[state.range(0)];
    state.SetLabel(cls);
    return WriteLarge(QStringLiteral("large_%1.pelm").arg(QLatin1String(cls)), {cls}, 1);
}

void BM_OpenLargeClass(benchmark::State &state)
{
    OpenProject(state, WriteLargeClass(state), RunPage, 1);
}
BENCHMARK(BM_OpenLargeClass)->Apply(LargeClassArgs);

void BM_SaveLargeClass(benchmark::State &state)
{
    SaveProject(state, WriteLargeClass(state), RunPage, 1);
}
BENCHMARK(BM_SaveLargeClass)->Apply(LargeClassArgs);

// ---- the other ways of touching every instrument, on the edit page ----

enum TPath {
    LanguageSwitch,
    RunPageAndBack,
    OtherSheetAndBack,
    PasteFifty,
    ValueReset,
    DragGroup,
    FontChange,
    DragLargeOff,
};

// A mouse event at a point of the active sheet's edit panel, sent to W.
void Mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPoint global = TEditPanel::Of(ActiveSheet)->mapToGlobal(at);
    QMouseEvent ev(type, w->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                   held, mods);
    QApplication::sendEvent(w, &ev);
}

// Marks the instruments in view (at most as many as edit mode marks) and
// drags them 40 pixels right and back, in steps of 4 pixels; the press holds
// Ctrl, so it keeps the marks.
void DragMarked()
{
    TEditPanel::ClearMarks();
    std::vector<TEditComp *> shown;
    const QRect view = ActiveSheet->viewport()->rect();
    for (TPMElement *e : ActiveSheet->ElementList)
        if (TEditComp *c = e->EditComp; c && view.contains(c->geometry()) && int(shown.size()) < TEditPanel::MaxMarks)
            shown.push_back(c);
    for (TEditComp *c : shown)
        TEditPanel::MarkComp(c);
    if (shown.empty())
        return;
    TEditComp *grip = shown.front();
    const QPoint start = grip->geometry().center();
    Mouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::ControlModifier);
    for (int dx : {4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0}) {
        Mouse(grip, QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton);
        Settle();
    }
    Mouse(grip, QEvent::MouseButtonRelease, start, Qt::NoButton);
    TEditPanel::ClearMarks();
}

// Marks the large display on top and drags it off the instruments under it,
// 1200 pixels right in steps of 60, and back: the proxies it uncovers take
// their pictures as it goes.
void DragLargeOffAndBack()
{
    TEditPanel::ClearMarks();
    TEditComp *grip = ActiveSheet->ElementList.back()->EditComp;
    if (!grip)
        return;
    TEditPanel::MarkComp(grip);
    const QPoint start = grip->geometry().center();
    Mouse(grip, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 40; ++step) {
        Mouse(grip, QEvent::MouseMove, start + QPoint(60 * (step <= 20 ? step : 40 - step), 0), Qt::LeftButton);
        Settle();
    }
    Mouse(grip, QEvent::MouseButtonRelease, start, Qt::NoButton);
    TEditPanel::ClearMarks();
}

void RunPath(TPath path)
{
    switch (path) {
    case LanguageSwitch:
        TLanguage::SetLanguage(QStringLiteral("en"));
        Settle();
        TLanguage::SetLanguage(QStringLiteral("de"));
        break;
    case RunPageAndBack:
        TabBar->SetTabIndex(0);
        Settle();
        TabBar->SetTabIndex(1);
        break;
    case OtherSheetAndBack:
        SheetTabs->SelectTab(1);
        Settle();
        SheetTabs->SelectTab(0);
        break;
    case PasteFifty:
        CopyPaste->Copy(ActiveSheet->ElementList.front());
        for (int i = 0; i < 50; ++i) {
            TCopyPaste::PasteToActiveSheet();
            Settle();
        }
        break;
    case ValueReset:
        TabBar->SetTabIndex(0);
        MainForm->ButtonValResetClick();
        Settle();
        TabBar->SetTabIndex(1);
        break;
    case DragGroup:
        DragMarked();
        break;
    case DragLargeOff:
        DragLargeOffAndBack();
        break;
    case FontChange: {
        const QFont font = QApplication::font();
        QFont larger = font;
        larger.setPointSize(font.pointSize() + 2);
        QApplication::setFont(larger);
        Settle();
        QApplication::setFont(font);
        break;
    }
    }
    Settle();
}

void BM_EditPagePath(benchmark::State &state)
{
    const TPath path = TPath(state.range(0));
    const int n = int(state.range(1));
    BenchShell();
    FileHandling->NewProject();
    if (!Open(WriteForwarders(n, GridInRange, path == DragLargeOff), EditPage))
        state.SkipWithError("load failed");
    SheetTabs->AddTab(); // an empty sheet to switch to
    SheetTabs->SelectTab(0);
    Settle();
    Measure(state, n, [] {}, [path] {
        RunPath(path);
        return true;
    });
}
BENCHMARK(BM_EditPagePath)
    ->ArgsProduct({{LanguageSwitch, RunPageAndBack, OtherSheetAndBack, PasteFifty, ValueReset, DragGroup, FontChange,
                    DragLargeOff},
                   {500, 1000, 2000, 4000}})
    ->ArgNames({"path", "n"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
