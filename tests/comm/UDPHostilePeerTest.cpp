// A hostile peer attacks a real UDP port on 127.0.0.1: random bytes, frames
// longer than a receiver takes, frames for every channel and a flood of valid
// frames at full speed. Afterwards the port still applies a valid frame and
// still sends, and the heap did not grow with the flood.

#include "HeapInUse.h"
#include "PortTestSupport.h"
#include "UdpPeer.h"
#include "uUDPPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <random>
#include <string>

namespace {

// The largest payload of one UDP datagram over IPv4.
constexpr std::size_t MaxDatagram = 65507;

class UDPHostilePeerTest : public PortHub {
protected:
    void SetUp() override
    {
        Port = NewLoopbackPort(Peer, OwnPort);
        ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
    }

    void Send(const std::string& Datagram) { Peer.SendTo(OwnPort, Datagram); }

    // Sends a frame setting channel 8 to Mark until the channel reads it: a
    // flood may have filled the socket's receive buffer, so the kernel may
    // drop a datagram. Marks lie far from anything the attacks send.
    bool Applies(int Mark)
    {
        Mark += 7000;
        const std::string Frame = "#8F" + std::to_string(Mark) + ";";
        return PollUntil([&] {
            Send(Frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return Value(8) == Mark;
        }, LoadedMachineCap);
    }

    // Valid frames at full speed for Duration.
    void Flood(std::chrono::milliseconds Duration)
    {
        const auto End = std::chrono::steady_clock::now() + Duration;
        for (long N = 0; std::chrono::steady_clock::now() < End; ++N)
            Send("#1F" + std::to_string(N) + ";#2F1,5;#3SFlut;#150F" + std::to_string(N % 7) + ";");
    }

    TUdpPeer Peer;
    int OwnPort = 0;
    TUDPPort* Port = nullptr; // owned by PortList, freed by the hub fixture
    std::mt19937 Random{20261212};
};

TEST_F(UDPHostilePeerTest, RandomBytesAndOverlongFramesLeaveThePortWorking)
{
    std::uniform_int_distribution<int> Byte(0, 255), Length(0, 1500);
    int Mark = 0;
    for (int I = 1; I <= 2000; ++I) {
        std::string Datagram(static_cast<std::size_t>(Length(Random)), '\0');
        for (char& C : Datagram)
            C = static_cast<char>(Byte(Random));
        // Every other datagram is salted with frame characters, so that
        // half-frames, restarts and silent marks occur often.
        if (I % 2)
            for (std::size_t P = 0; P < Datagram.size(); P += 7)
                Datagram[P] = "#;/FS1"[Byte(Random) % 6];
        Send(Datagram);
        // In small batches, so that the kernel passes them all on.
        if (I % 20 == 0) {
            ASSERT_TRUE(Applies(++Mark)) << "after datagram " << I;
        }
    }
    const double Five = Value(5);
    for (const std::string& Overlong :
         {"#4S" + std::string(MaxDatagram - 4, 'x') + ";", "#5F" + std::string(MaxDatagram - 4, '1') + ";",
          std::string(MaxDatagram, '#'), "#6S" + std::string(251, 'y') + ";" /* 256 characters */}) {
        Send(Overlong);
        ASSERT_TRUE(Applies(++Mark));
    }
    EXPECT_EQ(Value(5), Five) << "an overlong number was applied";
    {
        std::lock_guard L(F.Hub.ReceiveLock);
        EXPECT_LT(F.Hub.Kanal[4].Text.size(), TTerminal::MaxFrameLength) << "an overlong text was applied";
    }

    Send("#6S" + std::string(250, 'z') + ";"); // 255 characters: the longest taken
    EXPECT_TRUE(PollUntil([&] {
        std::lock_guard L(F.Hub.ReceiveLock);
        return F.Hub.Kanal[6].Text == std::string(250, 'z');
    }));
    EXPECT_TRUE(Port->Connected);
}

TEST_F(UDPHostilePeerTest, FramesForEveryChannelArriveOnTheirChannel)
{
    // Ten datagrams of a hundred frames each; the socket buffer holds them all.
    for (int First = 0; First < TTerminal::ChannelCount; First += 100) {
        std::string Datagram;
        for (int Channel = First; Channel < First + 100; ++Channel) {
            const std::string N = std::to_string(Channel);
            Datagram += "#" + N + "F" + N + ",5;#" + N + "ST" + N + ";";
        }
        Send(Datagram);
    }
    ASSERT_TRUE(Applies(2));
    std::lock_guard L(F.Hub.ReceiveLock);
    for (int Channel = 1; Channel < TTerminal::ChannelCount; ++Channel) {
        if (Channel == 8)
            continue; // the mark's channel
        const std::string N = std::to_string(Channel);
        EXPECT_EQ(F.Hub.Kanal[Channel].Value, Channel + 0.5) << Channel;
        EXPECT_EQ(F.Hub.Kanal[Channel].Text, "T" + N) << Channel;
    }
    EXPECT_EQ(F.Hub.Kanal[0].Value, 0) << "channel 0 is the console's";
}

TEST_F(UDPHostilePeerTest, AFloodNeitherStopsThePortNorGrowsTheHeap)
{
    Flood(std::chrono::milliseconds(300)); // the hub's texts and buffers reach their size
    ASSERT_TRUE(Applies(3));
    const std::size_t Before = HeapInUse();

    Flood(std::chrono::seconds(2));
    ASSERT_TRUE(Applies(4)) << "the receive thread no longer applies frames";
    EXPECT_LT(HeapInUse(), Before + 1024 * 1024) << "the heap grew with the flood";

    Port->Send("#2F5;");
    EXPECT_EQ(Peer.Receive(), "#2F5;") << "the port no longer sends";
    EXPECT_GT(Receiver.Calculations.load(), 0);
}

} // namespace
