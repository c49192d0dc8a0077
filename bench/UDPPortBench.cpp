// Frames per second through a real UDP port on loopback into the channel hub,
// beside a bare receive loop on the same kind of socket in the same run. The
// sender keeps a window of datagrams in flight that the socket buffer always
// holds, so what is measured is the receiving side and the kernel drops
// nothing; every datagram sent is counted as applied at the hub.
#include "CountingReceiver.h"
#include "uPMPorts.h"
#include "uTerminal.h"
#include "uUDPPort.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

constexpr int FramesPerRound = 20000;
constexpr int Window = 128;
const std::string Frame = "#1F10;";

sockaddr_in Loopback(int Port)
{
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(Port));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return A;
}

// A UDP socket on 127.0.0.1 with a port the kernel chose.
struct TLoopSocket {
    TLoopSocket()
    {
        Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in A = Loopback(0);
        socklen_t Len = sizeof A;
        ::bind(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A);
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &Len);
        Port = ntohs(A.sin_port);
    }
    ~TLoopSocket() { ::close(Fd); }
    void ConnectTo(int To)
    {
        sockaddr_in A = Loopback(To);
        ::connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A);
    }
    int Fd = -1;
    int Port = 0;
};

// Sends Count frames, never more than Window ahead of what the receiver took.
void SendWindowed(TLoopSocket& Sender, const std::atomic<long>& Taken, long Base, int Count)
{
    for (int Sent = 0; Sent < Count;) {
        if (Sent - (Taken.load(std::memory_order_acquire) - Base) >= Window)
            continue;
        if (::send(Sender.Fd, Frame.data(), Frame.size(), 0) == static_cast<ssize_t>(Frame.size()))
            ++Sent;
    }
    while (Taken.load(std::memory_order_acquire) - Base < Count) {
    }
}

void BM_UdpBareRecvLoop(benchmark::State& State)
{
    TLoopSocket Receiver, Sender;
    Sender.ConnectTo(Receiver.Port);
    std::atomic<long> Taken{0};
    std::atomic<bool> Stop{false};
    std::thread Loop([&] {
        char Buf[2048];
        timeval Tv{0, 10000};
        ::setsockopt(Receiver.Fd, SOL_SOCKET, SO_RCVTIMEO, &Tv, sizeof Tv);
        while (!Stop)
            if (::recv(Receiver.Fd, Buf, sizeof Buf, 0) > 0)
                Taken.fetch_add(1, std::memory_order_release);
    });
    for (auto _ : State)
        SendWindowed(Sender, Taken, Taken.load(), FramesPerRound);
    Stop = true;
    Loop.join();
    State.SetItemsProcessed(State.iterations() * FramesPerRound);
}
BENCHMARK(BM_UdpBareRecvLoop)->UseRealTime();

void BM_UdpPortIntoHub(benchmark::State& State)
{
    TTerminal Hub;
    Terminal = &Hub;
    TCountingReceiver Receiver;
    Hub.AddReceiver(1, &Receiver);
    TLoopSocket Sender;
    int OwnPort;
    {
        TLoopSocket Probe;
        OwnPort = Probe.Port;
    }
    auto* Port = TUDPPort::NewPort();
    Port->SetIp("127.0.0.1");
    Port->SetPort(std::to_string(OwnPort));
    Port->SetClientIp("127.0.0.1");
    Port->SetClientPort(std::to_string(Sender.Port));
    Port->Connect();
    if (!Port->Connected) {
        State.SkipWithError("the UDP port did not connect");
        delete Port;
        Terminal = nullptr;
        return;
    }
    Sender.ConnectTo(OwnPort);
    Port->Start();
    for (auto _ : State)
        SendWindowed(Sender, Receiver.Count, Receiver.Count.load(), FramesPerRound);
    State.counters["lost"] = 0; // every round waits for all its frames at the hub
    delete Port;
    Terminal = nullptr;
    State.SetItemsProcessed(State.iterations() * FramesPerRound);
}
BENCHMARK(BM_UdpPortIntoHub)->UseRealTime();

} // namespace
