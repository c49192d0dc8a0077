/*
 * Checks TUDPSocket on its own: binding and connecting on loopback, one datagram per send,
 * receiving only from the connected peer, holding a burst in the receive buffer, and error codes
 * for failed binds, connects and timeouts.
 */
#include "Sanitized.h"
#include "UdpPeer.h"
#include "uUDPSocket.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

// Polls in 10 ms slices up to LoadedMachineCap; "<nothing>" makes a miss readable in the failing
// comparison.
std::string ReceiveWithin(TUDPSocket &Socket) {
  std::string Datagram;
  auto End = std::chrono::steady_clock::now() + LoadedMachineCap;
  while (std::chrono::steady_clock::now() < End)
    if (Socket.Receive(Datagram, 10))
      return Datagram;
  return "<nothing>";
}

TEST(UDPSocket, CarriesOneDatagramPerSendWithThePeerOnly) {
  TUdpPeer Peer, Stranger;
  int OwnPort = TUdpPeer::FreePort();
  TUDPSocket Socket;
  ASSERT_TRUE(Socket.Bind("127.0.0.1", std::to_string(OwnPort))) << Socket.LastErrorDesc();
  ASSERT_TRUE(Socket.Connect("127.0.0.1", Peer.PortText())) << Socket.LastErrorDesc();

  ASSERT_TRUE(Socket.Send("#1F10;"));
  ASSERT_TRUE(Socket.Send("#25STest;"));
  EXPECT_EQ(Peer.Receive(), "#1F10;");
  EXPECT_EQ(Peer.Receive(), "#25STest;");

  // The socket is connected to Peer, so this datagram never arrives.
  Stranger.SendTo(OwnPort, "#2F1;");  // another source: the kernel drops it
  Peer.SendTo(OwnPort, "#3F1;#4F2;");
  // Two frames in one datagram arrive together as one string.
  EXPECT_EQ(ReceiveWithin(Socket), "#3F1;#4F2;");
  std::string None;
  // A timeout of 0 returns at once when nothing is waiting.
  EXPECT_FALSE(Socket.Receive(None, 0));
}

// Datagrams wait in the socket's receive buffer until the reader takes them;
// a burst of large ones must leave room for the frame behind it.
TEST(UDPSocket, ABurstOfLargeDatagramsLeavesRoomForTheFrameBehindIt) {
  std::ifstream Max("/proc/sys/net/core/rmem_max");
  int SystemMax = 0;
  Max >> SystemMax;
  // An unprivileged user cannot get a receive buffer larger than rmem_max, so the test cannot hold
  // there.
  if (::geteuid() != 0 && SystemMax < TUDPSocket::ReceiveBufferBytes)
    GTEST_SKIP() << "the system caps receive buffers at " << SystemMax << " bytes for this user";
  TUdpPeer Peer;
  int OwnPort = TUdpPeer::FreePort();
  TUDPSocket Socket;
  ASSERT_TRUE(Socket.Bind("127.0.0.1", std::to_string(OwnPort)));
  ASSERT_TRUE(Socket.Connect("127.0.0.1", Peer.PortText()));
  // 20 datagrams of 60000 bytes, 1,200,000 bytes in all, are queued before the reader takes any.
  const int Large = 20;
  for (int I = 0; I < Large; ++I)
    Peer.SendTo(OwnPort, std::string(60000, 'x'));
  Peer.SendTo(OwnPort, "#1F10;");
  int Taken = 0;
  std::string Datagram, Last;
  // The loop ends at the first 100 ms with no datagram.
  while (Socket.Receive(Datagram, 100)) {
    ++Taken;
    Last = Datagram;
  }
  EXPECT_EQ(Taken, Large + 1);
  EXPECT_EQ(Last, "#1F10;");
}

TEST(UDPSocket, BindAndConnectFailuresAreReported) {
  struct Case {
    const char *Ip, *Port, *PeerIp, *PeerPort;
    bool BindOk, ConnectOk;
  } Cases[] = {
      {"192.0.2.77", "15005", "127.0.0.1", "15005", false, false}, // not a local address
      {"127.0.0.1", "notaport", "127.0.0.1", "15005", false, false},
      {"no.such.host.invalid", "0", "127.0.0.1", "15005", false, false},
      {"127.0.0.1", "0", "no.such.host.invalid", "15005", true, false},
  };
  for (const auto &C : Cases) {
    TUDPSocket Socket;
    EXPECT_EQ(Socket.Bind(C.Ip, C.Port), C.BindOk) << C.Ip << " " << C.Port;
    if (!C.BindOk) {
      // A failed bind leaves an error code and its text, and no socket open.
      EXPECT_NE(Socket.LastError(), 0);
      EXPECT_FALSE(Socket.LastErrorDesc().empty());
      EXPECT_FALSE(Socket.IsOpen());
      continue;
    }
    EXPECT_EQ(Socket.Connect(C.PeerIp, C.PeerPort), C.ConnectOk) << C.PeerIp;
  }
}

TEST(UDPSocket, PortInUseFailsToBind) {
  TUdpPeer Holder;
  TUDPSocket Socket;
  EXPECT_FALSE(Socket.Bind("127.0.0.1", Holder.PortText()));
  EXPECT_EQ(Socket.LastError(), EADDRINUSE);
}

TEST(UDPSocket, QuietSocketTimesOut) {
  TUdpPeer Peer;
  TUDPSocket Socket;
  ASSERT_TRUE(Socket.Bind("127.0.0.1", "0"));
  ASSERT_TRUE(Socket.Connect("127.0.0.1", Peer.PortText()));
  std::string None;
  EXPECT_FALSE(Socket.Receive(None, 10));
  // A receive that times out sets ETIMEDOUT as the last error.
  EXPECT_EQ(Socket.LastError(), ETIMEDOUT);
}

} // namespace
