// Console lines per second that the console record keeps, fed through a real
// UDP port on loopback and the channel hub as the program runs it, the
// console flushed by the hub's 100 ms tick from a Qt timer, its record file in
// a temporary folder. A device sends one line a frame, in a datagram every
// millisecond (at most 1000 lines each), at the rate given, for two seconds.
// "lost" counts lines sent but not in the record; "datagrams lost" those the
// socket dropped before the port read them (none means every loss is the
// console's own); "ms/tick" and "max ms/tick" are what a tick's flush costs
// the GUI thread. The second argument shows the lines in the memo as well
// (console active).
#include "../CountingReceiver.h"
#include "UdpPeer.h"
#include "uConsoleSheet.h"
#include "uFileLoader.h"
#include "uPMPorts.h"
#include "uTerminal.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr auto SendTime = std::chrono::seconds(2);
// Well inside the largest datagram.
constexpr int MaxLinesPerDatagram = 1000;

long LinesInFile(const QString &Name)
{
    QFile File(Name);
    if (!File.open(QIODevice::ReadOnly))
        return 0;
    long Lines = 0;
    while (!File.atEnd())
        Lines += File.readLine().startsWith('L');
    return Lines;
}

// Runs the event loop until Done holds.
void RunUntil(const std::function<bool()> &Done)
{
    QEventLoop Loop;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        if (Done())
            Loop.quit();
    });
    Poll.start(5);
    Loop.exec();
}

void BM_UdpIntoConsoleRecord(benchmark::State &State)
{
    const long Rate = State.range(0);
    const bool Shown = State.range(1) != 0;
    TTerminal Hub;
    Terminal = &Hub;
    QTemporaryDir Folder;
    ProjectPath = Folder.path().toStdString() + "/";
    TConsoleSheet Sheet(nullptr);
    TCons Console(&Sheet, {});
    Console.RecFile = "console.txt";
    Console.RecActive = true;
    Console.Active = Shown;
    CommHooks.Cons = &Console;
    TCountingReceiver Datagrams;
    Hub.AddReceiver(1, &Datagrams);

    TUdpPeer Peer;
    int OwnPort = 0;
    NewLoopbackPort(Peer, OwnPort);
    Hub.Connect();
    if (!Hub.Connected) {
        State.SkipWithError("the UDP port did not connect");
        return;
    }
    QTimer Tick;
    double TickMs = 0, MaxTickMs = 0;
    long Ticks = 0;
    QObject::connect(&Tick, &QTimer::timeout, [&] {
        QElapsedTimer T;
        T.start();
        Hub.FastTick();
        const double Ms = double(T.nsecsElapsed()) / 1e6;
        TickMs += Ms;
        MaxTickMs = std::max(MaxTickMs, Ms);
        ++Ticks;
    });
    Tick.start(100);
    long Sent = 0, SentDatagrams = 0;
    for (auto _ : State) {
        std::atomic<bool> Finished{false};
        std::thread Device([&] {
            using namespace std::chrono;
            const auto Start = steady_clock::now();
            for (auto Now = Start; Now - Start < SendTime; Now = steady_clock::now()) {
                const long Due = long(double(Rate) * duration<double>(Now - Start).count());
                while (Due > Sent) {
                    std::string Datagram;
                    for (int I = 0; I < MaxLinesPerDatagram && Sent < Due; ++I, ++Sent)
                        Datagram += "#0SL" + std::to_string(Sent) + " console line\\n;";
                    Datagram += "#1F" + std::to_string(++SentDatagrams) + ";";
                    Peer.SendTo(OwnPort, Datagram);
                }
                std::this_thread::sleep_until(Now + milliseconds(1));
            }
            Finished = true;
        });
        RunUntil([&] { return Finished.load(); });
        Device.join();
        // What the port still holds arrives within a few ticks.
        QElapsedTimer Settle;
        Settle.start();
        RunUntil([&] { return Datagrams.Count.load() >= SentDatagrams || Settle.elapsed() > 1000; });
        RunUntil([&] { return Settle.elapsed() > 1300; });
    }
    const QString RecordName = Console.RecordFileName();
    Hub.Disconnect();
    State.counters["lines/s"] = double(Rate);
    State.counters["lost"] = double(Sent - LinesInFile(RecordName));
    State.counters["datagrams lost"] = double(SentDatagrams - Datagrams.Count.load());
    State.counters["ms/tick"] = Ticks ? TickMs / double(Ticks) : 0;
    State.counters["max ms/tick"] = MaxTickMs;
    TPMPort::FreeAllPorts();
    ResetCommHooks();
    Terminal = nullptr;
    ProjectPath.clear();
}
BENCHMARK(BM_UdpIntoConsoleRecord)
    ->ArgsProduct({{300, 600, 650, 700, 1000, 10000, 100000, 300000, 1000000}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
