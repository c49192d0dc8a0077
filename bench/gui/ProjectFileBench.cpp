// Saving and loading a project of 1000 instruments, without the progress
// form (its closing pause is fixed and not part of the work).
#include "PlainInstrument.h"
#include "uFileLoader.h"
#include "uPMControls.h"
#include "uSettings.h"
#include "uSheet.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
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
        LastProjectFile = QDir(Dir.path()).filePath("bench.pelm").toStdString();
        bool ok = false;
        TFileLoad::SaveProject(ok);
    }
    ~TBenchProject()
    {
        while (!SheetList.empty())
            delete SheetList.back();
        LastProjectFile.clear();
    }
    QTemporaryDir Dir;
    QWidget RunSheet;
};

void BM_SaveProject1000(benchmark::State &state)
{
    TBenchProject project;
    for (auto _ : state) {
        bool ok = false;
        TFileLoad::SaveProject(ok);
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
        TFileLoad::LoadProject(ok);
        if (!ok || SheetList.front()->ElementList.size() != 1000)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadProject1000)->Unit(benchmark::kMillisecond);

} // namespace
