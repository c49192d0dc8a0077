// Rows per second that a file recorder keeps, fed through a real UDP port on
// loopback and the channel hub as the program runs it, its file in a
// temporary folder. The sender keeps a window of datagrams in flight that the
// socket buffer always holds, so the kernel drops nothing; the GUI thread
// writes the queued rows about as often as the 400 ms refresh does at 20000
// frames a second. "lost" counts rows sent but not in the file; "ms/refresh"
// is what writing a refresh's rows costs the GUI thread.
#include "../CountingReceiver.h"
#include "UCalculate.h"
#include "UFunctions.h"
#include "UInterpreter.h"
#include "UOperatorTable.h"
#include "UdpPeer.h"
#include "uMemFunctions.h"
#include "uPMFileRec.h"
#include "uPMPorts.h"
#include "uSheet.h"
#include "uTerminal.h"
#include "ProjectFolder.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int FramesPerRound = 20000;
constexpr int FramesPerRefresh = 8000;
constexpr int Window = 128;

void BM_UdpIntoRecorder(benchmark::State &state)
{
    InitOperators();
    InitFunctions();
    InitMemFunctions();
    CreateDynaFunctionList();
    TInterpreter::InitStack();
    TTerminal hub;
    Terminal = &hub;
    QWidget runSheet;
    TSheet::CreateFirstSheet(&runSheet);
    QTemporaryDir folder;
    UseProjectFolder(folder.path().toStdString() + "/");

    TPMFileRec *recorder = TPMFileRec::ElemCreate();
    int columns = int(state.range(0));
    recorder->SetChannelQty(columns);
    std::string source = "#1";
    recorder->SetSource(source);
    for (int i = 2; i <= columns; ++i) {
        std::string column = "#";
        column += std::to_string(i) + "*2";
        recorder->SetColumnSource(i, column);
    }
    CompileAll();
    TCountingReceiver counter;
    hub.AddReceiver(1, &counter);

    TUdpPeer peer;
    int ownPort = 0;
    NewLoopbackPort(peer, ownPort);
    hub.Connect();
    if (!hub.Connected) {
        state.SkipWithError("the UDP port did not connect");
        return;
    }
    TPMElement::SettleFilesAll();
    TPMElement::StartAll();
    long sent = 0, refreshes = 0;
    double refreshMs = 0;
    auto refresh = [&] {
        const auto start = std::chrono::steady_clock::now();
        recorder->Refresh();
        refreshMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++refreshes;
    };
    for (auto _ : state) {
        const long base = counter.Count.load();
        for (int i = 0; i < FramesPerRound; ++i) {
            while (sent - base - (counter.Count.load(std::memory_order_acquire) - base) >= Window) {
            }
            peer.SendTo(ownPort, "#1F" + std::to_string(++sent) + ";");
            if (i % FramesPerRefresh == FramesPerRefresh - 1)
                refresh();
        }
        while (counter.Count.load(std::memory_order_acquire) < sent) {
        }
        refresh();
    }
    TPMElement::StopAll();
    state.counters["lost"] = double(sent - recorder->RowCounter);
    state.counters["ms/refresh"] = refreshMs / double(refreshes);
    state.SetItemsProcessed(sent);
    hub.Disconnect();
    TPMPort::FreeAllPorts();
    while (!SheetList.empty())
        delete SheetList.back();
    Terminal = nullptr;
    TCurrentProject::Reset();
}
BENCHMARK(BM_UdpIntoRecorder)->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
