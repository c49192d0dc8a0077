// The console fed through a real UDP port on loopback and the channel hub as
// the program runs it, the console flushed by the hub's 100 ms tick from a Qt
// timer. A device sends console texts at the rate given, in a datagram every
// millisecond (at most 1000 texts each), each datagram followed by a count
// frame on channel 1, so the benchmark knows when all have arrived.
#include "../CountingReceiver.h"
#include "UdpPeer.h"
#include "uConsoleSheet.h"
#include "uFileLoader.h"
#include "uPMPorts.h"
#include "uTerminal.h"
#include "ProjectFolder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Well inside the largest datagram.
constexpr int MaxTextsPerDatagram = 1000;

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

// Processor time of the calling thread, in milliseconds.
double ThreadCpuMs()
{
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return double(T.tv_sec) * 1e3 + double(T.tv_nsec) / 1e6;
}

// Memory the process holds, in MiB.
double ResidentMiB()
{
    QFile Statm(QStringLiteral("/proc/self/statm"));
    if (!Statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> Fields = Statm.readAll().split(' ');
    return Fields.size() > 1 ? Fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The hub with one UDP port, the console page on it and a device at the far
// end; the hub's 100 ms tick runs from a Qt timer while the event loop runs.
class TConsoleRig
{
public:
    TConsoleRig()
    {
        Terminal = &Hub;
        UseProjectFolder(Folder.path().toStdString() + "/");
        CommHooks.Cons = &Console;
        Hub.AddReceiver(1, &Datagrams);
        NewLoopbackPort(Peer, OwnPort);
        Hub.Connect();
        QObject::connect(&Tick, &QTimer::timeout, [this] {
            QElapsedTimer T;
            T.start();
            Hub.FastTick();
            const double Ms = double(T.nsecsElapsed()) / 1e6;
            TickMs += Ms;
            MaxTickMs = std::max(MaxTickMs, Ms);
            ++Ticks;
            if (OnTick)
                OnTick();
        });
        Tick.start(100);
    }
    ~TConsoleRig()
    {
        Hub.Disconnect();
        TPMPort::FreeAllPorts();
        ResetCommHooks();
        Terminal = nullptr;
        TCurrentProject::Reset();
    }

    // Sends Rate texts a second for SendTime, Text(n) the n-th.
    void Send(long Rate, std::chrono::milliseconds SendTime, const std::function<std::string(long)> &Text)
    {
        std::atomic<bool> Finished{false};
        std::thread Device([&] {
            using namespace std::chrono;
            const auto Start = steady_clock::now();
            for (auto Now = Start; Now - Start < SendTime; Now = steady_clock::now()) {
                const long Due = long(double(Rate) * duration<double>(Now - Start).count());
                while (Due > Sent) {
                    std::string Datagram;
                    for (int I = 0; I < MaxTextsPerDatagram && Sent < Due; ++I)
                        Datagram += Text(Sent++);
                    Datagram += "#1F" + std::to_string(++SentDatagrams) + ";";
                    Peer.SendTo(OwnPort, Datagram);
                }
                std::this_thread::sleep_until(Now + milliseconds(1));
            }
            Finished = true;
        });
        RunUntil([&] { return Finished.load(); });
        Device.join();
    }
    // Returns once the port has handed on every datagram the socket kept, or
    // a second after it was called.
    void AwaitDatagrams()
    {
        QElapsedTimer Settle;
        Settle.start();
        RunUntil([&] { return Datagrams.Count.load() >= SentDatagrams || Settle.elapsed() > 1000; });
    }

    TTerminal Hub;
    QTemporaryDir Folder;
    TConsoleSheet Sheet{nullptr};
    TCons Console{&Sheet, {}};
    TCountingReceiver Datagrams;
    TUdpPeer Peer;
    int OwnPort = 0;
    QTimer Tick;
    std::function<void()> OnTick; // after each tick
    long Sent = 0, SentDatagrams = 0;
    double TickMs = 0, MaxTickMs = 0;
    long Ticks = 0;
};

// Console lines per second that the console record keeps: one line a text,
// "#0SL<n> console line\n;", for two seconds, recorded into a temporary
// folder. "lost" counts lines sent but not in the record; "datagrams lost"
// those the socket dropped before the port read them (none means every loss is
// the console's own); "ms/tick" and "max ms/tick" are what a tick's flush costs
// the GUI thread. The second argument shows the lines in the memo as well
// (console active).
void BM_UdpIntoConsoleRecord(benchmark::State &State)
{
    const long Rate = State.range(0);
    TConsoleRig Rig;
    Rig.Console.RecFile = "console.txt";
    Rig.Console.RecActive = true;
    Rig.Console.Active = State.range(1) != 0;
    if (!Rig.Hub.Connected) {
        State.SkipWithError("the UDP port did not connect");
        return;
    }
    Rig.Console.Start();
    for (auto _ : State) {
        Rig.Send(Rate, std::chrono::seconds(2),
                 [](long N) { return "#0SL" + std::to_string(N) + " console line\\n;"; });
        // What the port still holds arrives within a few ticks.
        QElapsedTimer Settle;
        Settle.start();
        Rig.AwaitDatagrams();
        RunUntil([&] { return Settle.elapsed() > 1300; });
    }
    const QString RecordName = Rig.Console.RecordFileName();
    Rig.Console.Stop();
    State.counters["lines/s"] = double(Rate);
    State.counters["lost"] = double(Rig.Sent - LinesInFile(RecordName));
    State.counters["datagrams lost"] = double(Rig.SentDatagrams - Rig.Datagrams.Count.load());
    State.counters["ms/tick"] = Rig.Ticks ? Rig.TickMs / double(Rig.Ticks) : 0;
    State.counters["max ms/tick"] = Rig.MaxTickMs;
}
BENCHMARK(BM_UdpIntoConsoleRecord)
    ->ArgsProduct({{300, 600, 650, 700, 1000, 10000, 100000, 300000, 1000000}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A device whose texts never end their line, beside the same texts each ending
// one: "#0S" and 240 "x", or 238 "x" and "\n", 244 bytes a frame, at the rate
// given in bytes a second for ten seconds, the console shown on a page of
// 1000 x 600 pixels (offscreen) that paints as the program's does. "GUI
// ms/tick" is the processor time the GUI thread spends from one tick to the
// next (the flush, the memo's layout and painting), the mean while the device
// sends and the most; "stall ms" the longest time the event loop did not
// answer, as long as a click would wait; "catch-up s" how long after the
// device stopped the console showed the last text; "MiB" how much the process
// grew at most.
void BM_ConsoleLongLines(benchmark::State &State)
{
    constexpr int FrameBytes = 244;
    const long BytesPerSecond = State.range(0);
    const bool Ended = State.range(1) != 0;
    TConsoleRig Rig;
    if (!Rig.Hub.Connected) {
        State.SkipWithError("the UDP port did not connect");
        return;
    }
    Rig.Console.Active = true;
    Rig.Sheet.resize(1000, 600);
    Rig.Sheet.show();
    const std::string Text = Ended ? "#0S" + std::string(238, 'x') + "\\n;" : "#0S" + std::string(240, 'x') + ";";
    const double StartMiB = ResidentMiB();
    double MaxMiB = StartMiB, LastCpu = ThreadCpuMs(), MaxTickCpu = 0, SendCpu = 0;
    long SendTicks = 0;
    bool Sending = true;
    Rig.OnTick = [&] {
        const double Cpu = ThreadCpuMs();
        MaxTickCpu = std::max(MaxTickCpu, Cpu - LastCpu);
        if (Sending) {
            SendCpu += Cpu - LastCpu;
            ++SendTicks;
        }
        LastCpu = Cpu;
        MaxMiB = std::max(MaxMiB, ResidentMiB());
    };
    QTimer Answer;
    QElapsedTimer SinceAnswer;
    double Stall = 0;
    QObject::connect(&Answer, &QTimer::timeout, [&] { Stall = std::max(Stall, double(SinceAnswer.restart())); });
    SinceAnswer.start();
    Answer.start(10);
    double CatchUp = 0;
    for (auto _ : State) {
        Rig.Send(BytesPerSecond / FrameBytes, std::chrono::seconds(10), [&](long) { return Text; });
        Sending = false;
        QElapsedTimer Behind;
        Behind.start();
        Rig.AwaitDatagrams();
        const long Ticks = Rig.Ticks;
        RunUntil([&] { return Rig.Ticks > Ticks && Rig.Console.TextBuffer.Queued() == 0; });
        CatchUp = double(Behind.elapsed()) / 1000;
    }
    State.counters["KB/s"] = double(BytesPerSecond) / 1000;
    State.counters["GUI ms/tick"] = SendTicks ? SendCpu / double(SendTicks) : 0;
    State.counters["max GUI ms/tick"] = MaxTickCpu;
    State.counters["stall ms"] = Stall;
    State.counters["catch-up s"] = CatchUp;
    State.counters["MiB"] = MaxMiB - StartMiB;
    State.counters["datagrams lost"] = double(Rig.SentDatagrams - Rig.Datagrams.Count.load());
}
BENCHMARK(BM_ConsoleLongLines)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
