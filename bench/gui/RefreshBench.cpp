// The display road: one 400 ms refresh of a sheet on which 500 instruments
// received a value since the last one, painting included (offscreen); and the
// same for numeric displays, whose name, number and unit are fitted and drawn
// anew at each new value.
#include "uPMControls.h"
#include "uPMNumericDisp.h"
#include "uSheet.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

long Paints = 0;

// Repaints on refresh, as every displaying instrument does; at once rather
// than on the next window update, so the figure includes the drawing.
class TPaintingInstrument : public TPMElement {
public:
    using TPMElement::TPMElement;
    void Refresh() override
    {
        repaint();
        TPMElement::Refresh();
    }
};

// Counts paint events of every widget, to show the refresh really paints.
class TPaintCounter : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

void BM_RefreshFiveHundredChanged(benchmark::State &state)
{
    QWidget runSheet;
    runSheet.resize(1200, 900);
    TSheet::CreateFirstSheet(&runSheet);
    for (int i = 0; i < 500; ++i) {
        auto *e = new TPaintingInstrument(ActiveSheet->Surface());
        e->setGeometry((i % 25) * 45, (i / 25) * 42, 40, 40);
        e->CyclicRefresh = true;
    }
    runSheet.show();
    TPMElement::BuildRefreshList();
    // Updates reach the screen only once the window is exposed.
    for (int i = 0; i < 1000 && !(runSheet.windowHandle() && runSheet.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    TPaintCounter counter;
    qApp->installEventFilter(&counter);
    Paints = 0;
    for (auto _ : state) {
        for (TPMElement *e : TPMElement::RefreshList)
            e->SetValue(1);
        TPMElement::RefreshAll();
    }
    state.counters["paints/refresh"] = double(Paints) / double(state.iterations());
    state.counters["refreshes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    while (!SheetList.empty())
        delete SheetList.back();
    TPMElement::RefreshList.clear();
}
BENCHMARK(BM_RefreshFiveHundredChanged)->Unit(benchmark::kMillisecond);

// Numeric displays with name and unit shown, each with a new value at every
// refresh, and the sheet painted: the text each shows is fitted and drawn anew.
void BM_RefreshNumericDisplays(benchmark::State &state)
{
    const int count = int(state.range(0));
    QWidget runSheet;
    runSheet.resize(1500, 1000);
    TSheet::CreateFirstSheet(&runSheet);
    std::vector<TPMNumericDisp *> displays;
    for (int i = 0; i < count; ++i) {
        TPMNumericDisp *d = TPMNumericDisp::ElemCreate();
        std::string name = "Druck " + std::to_string(i), unit = "m³/h";
        d->SetDenom(name);
        d->SetUnit(unit);
        bool on = true;
        d->SetShowName(on);
        d->SetShowUnit(on);
        d->setGeometry((i % 25) * 60, (i / 25) * 24, 58, 22);
        displays.push_back(d);
    }
    runSheet.show();
    TPMElement::BuildRefreshList();
    for (int i = 0; i < 1000 && !(runSheet.windowHandle() && runSheet.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    double value = 0;
    for (auto _ : state) {
        value += 1.25;
        for (TPMNumericDisp *d : displays)
            d->SetValue(value);
        TPMElement::RefreshAll();
        runSheet.repaint();
    }
    state.counters["us/display"] = benchmark::Counter(double(state.iterations()) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    while (!SheetList.empty())
        delete SheetList.back();
    TPMElement::RefreshList.clear();
}
BENCHMARK(BM_RefreshNumericDisplays)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
