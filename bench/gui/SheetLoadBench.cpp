// Opening a project of many sheets as the program opens it: the whole shell
// started and shown, then the file command's load (new project, read with
// the progress form, edit page and first sheet shown, window titled). The
// project before each open is emptied outside the timing. Beyond the one
// sheet project (the progress form's fixed closing pause, mostly), the time
// per sheet should stay the same from 1000 to 4000 sheets.
#include "BenchShell.h"
#include "uFileHandling.h"
#include "uFileLoader.h"
#include "uSheet.h"
#include "uSheetTabs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// N sheets named as a user names them, each with its background colours.
std::string WriteSheets(const QString &Folder, int N)
{
    const std::string Name = QDir(Folder).filePath(QStringLiteral("sheets%1.pelm").arg(N)).toStdString();
    std::string Text = "PMGENERAL\n";
    for (int i = 1; i <= N; ++i)
        Text += "PMSHEET\nname \"Anlage " + std::to_string(i) + "\"\nbckColor 15326417\n";
    QFile F(QString::fromStdString(Name));
    if (F.open(QIODevice::WriteOnly))
        F.write(Text.data(), qint64(Text.size()));
    return Name;
}

void BM_OpenProjectOfSheets(benchmark::State &state)
{
    const int N = int(state.range(0));
    const std::string Name = WriteSheets(BenchShell().Dir.path(), N);
    qint64 Nanoseconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FileHandling->NewProject();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer T;
        T.start();
        const bool Ok = FileHandling->OpenNamed(Name);
        QCoreApplication::processEvents();
        Nanoseconds += T.nsecsElapsed();
        if (!Ok || int(SheetList.size()) != N || int(SheetTabs->TabList.size()) != N)
            state.SkipWithError("load failed");
    }
    state.counters["us/sheet"] = double(Nanoseconds) / 1000.0 / double(N) / double(state.iterations());
    FileHandling->NewProject();
}
BENCHMARK(BM_OpenProjectOfSheets)->Arg(1)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
