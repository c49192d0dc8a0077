// Saving and loading a project of 1000 instruments, without the progress
// form (its closing pause is fixed and not part of the work): a stand-in
// instrument that stores only the shared keys, and the real instruments of
// several kinds loaded as the program loads them, in edit mode.
#include "PlainInstrument.h"
#include "uEditMode.h"
#include "uFileLoader.h"
#include "uPMClassList.h"
#include "uPMControls.h"
#include "uSettings.h"
#include "uSheet.h"
#include "uCurrentProject.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

struct TBenchProject {
    TBenchProject()
    {
        RunSheet.resize(1200, 900);
        TSheet::CreateFirstSheet(&RunSheet);
        TSheet::BuildLoadSet();
        TProjectGeneralSettings::Init();
        TPlainInstrument::LoadSet();
        for (int i = 0; i < 1000; ++i) {
            auto *e = new TPlainInstrument(ActiveSheet->Surface());
            const std::string n = std::to_string(i);
            std::string d = "Instrument " + n, s = "#" + n + "*0.5";
            e->SetDenom(d);
            e->SetSource(s);
            e->setGeometry((i % 25) * 45, (i / 25) * 42, 40, 40);
        }
        File = QDir(Dir.path()).filePath("bench.pelm").toStdString();
        bool ok = false;
        TFileLoad::SaveProject(File, ok);
    }
    ~TBenchProject()
    {
        while (!SheetList.empty())
            delete SheetList.back();
        TCurrentProject::Reset();
    }
    QTemporaryDir Dir;
    std::string File;
    QWidget RunSheet;
};

void BM_SaveProject1000(benchmark::State &state)
{
    TBenchProject project;
    for (auto _ : state) {
        bool ok = false;
        TFileLoad::SaveProject(project.File, ok);
        if (!ok)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveProject1000)->Unit(benchmark::kMillisecond);

void BM_LoadProject1000(benchmark::State &state)
{
    TBenchProject project;
    for (auto _ : state) {
        TSheet::ClearElements(SheetList.front());
        FirstSheetPending = true;
        bool ok = false;
        TFileLoad::LoadProject(project.File, ok);
        if (!ok || SheetList.front()->ElementList.size() != 1000)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadProject1000)->Unit(benchmark::kMillisecond);

// The progress form's part in a load: every step lets the event loop run
// (paints and timers, no user input), without the form and its closing pause.
class TPumpingProgress : public TLoadSaveProgress {
public:
    void Open(const QString &) override {}
    void SetMax(int) override {}
    void StepIt() override {}
    void SetPosition(int) override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
    void Finish() override {}
    void Close() override {}
};

// Counts the paints of instruments: an edit-page picture paints its instrument.
class TInstrumentPaints : public QObject {
public:
    long Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<TPMElement *>(watched))
            ++Count;
        return false;
    }
};

// A shown run sheet on the edit page, as the program has it after start-up,
// and a saved project of 1000 instruments of ten kinds on one sheet.
struct TRealProject {
    TRealProject()
    {
        RunSheet.resize(1200, 900);
        TEditPanel::InitEditMode(&RunSheet);
        TSheet::CreateFirstSheet(&RunSheet);
        TSheet::BuildLoadSet();
        TProjectGeneralSettings::Init();
        RegisterInstrumentClasses();
        TPMElement::BuildAllLoadSets();
        TSheet::SwitchToEditMode();
        RunSheet.show();
        for (int i = 0; i < 1000 && !(RunSheet.windowHandle() && RunSheet.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        static const char *const Kinds[] = {"TPMNumericDisp", "TPMled",     "TPMBargraph",  "TPMAnalogDisp",
                                            "TPMButton",      "TPMStringSend", "TPMSwitch", "TPMRemoteLabel",
                                            "TPMNumericOut",  "TPMMultiLED"};
        for (int i = 0; i < 1000; ++i) {
            TPMElement *e = TPMElement::CreateByClassName(Kinds[i % 10]);
            const std::string n = std::to_string(i);
            std::string d = "Instrument " + n, s = "#" + n;
            e->SetDenom(d);
            e->SetSource(s);
            int x = (i % 20) * 60, y = (i / 20) * 60;
            e->SetPosX(x);
            e->SetPosY(y);
        }
        File = QDir(Dir.path()).filePath("real.pelm").toStdString();
        bool ok = false;
        TFileLoad::SaveProject(File, ok);
        TFileLoad::Progress = &Progress;
    }
    ~TRealProject()
    {
        TFileLoad::Progress = nullptr;
        TEditPanel::DoneEditMode();
        while (!SheetList.empty())
            delete SheetList.back();
        TCurrentProject::Reset();
    }
    QTemporaryDir Dir;
    std::string File;
    QWidget RunSheet;
    TPumpingProgress Progress;
};

// Sub-elements stand in the element list beside their owners.
std::size_t InstrumentCount()
{
    const auto &list = SheetList.front()->ElementList;
    return std::size_t(std::count_if(list.begin(), list.end(), [](const TPMElement *e) { return !e->Attached; }));
}

// What the user waits for between choosing the file and seeing the sheet:
// the old project cleared, the file read with the progress steps, the first
// sheet shown again and everything on screen painted.
void BM_LoadProject1000RealInEditMode(benchmark::State &state)
{
    TRealProject project;
    TInstrumentPaints paints;
    qApp->installEventFilter(&paints);
    for (auto _ : state) {
        TSheet::ClearElements(SheetList.front());
        FirstSheetPending = true;
        bool ok = false;
        TFileLoad::LoadProject(project.File, ok);
        TSheet::SheetChange(0);
        QCoreApplication::processEvents();
        if (!ok || InstrumentCount() != 1000)
            state.SkipWithError("load failed");
    }
    qApp->removeEventFilter(&paints);
    state.counters["instrument paints/load"] = double(paints.Count) / double(state.iterations());
}
BENCHMARK(BM_LoadProject1000RealInEditMode)->Unit(benchmark::kMillisecond);

} // namespace
