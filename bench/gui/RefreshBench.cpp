// The display road: one 400 ms refresh of a sheet on which 500 instruments
// received a value since the last one, painting included (offscreen).
#include "uPMControls.h"
#include "uSheet.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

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
