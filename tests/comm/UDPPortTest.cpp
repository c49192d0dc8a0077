/*
 * Checks TUDPPort against a loopback peer inside a PortHub fixture. Frames are scanned per
 * datagram and echoed, datagrams from other sources are ignored, and received frames are filtered
 * by channel. Each frame goes out as one datagram, connect failures are reported, and a lookup
 * that is held back does not block a connect. A full hub run carries frames both ways.
 */
#include "HeldLookup.h"
#include "PortTestSupport.h"
#include "UdpPeer.h"
#include "uUDPPort.h"
#include "uStrUtil.h"

#include <gtest/gtest.h>


namespace {

class UDPPortTest : public PortHub {
protected:
  void SetUp() override {
    // Each test connects for itself, so failure tests can set the port up differently before
    // connecting.
    Port = NewLoopbackPort(Peer, OwnPort);
    Port->TerminalPort = true;
  }

  TUdpPeer Peer;
  int OwnPort = 0;
  TUDPPort *Port = nullptr; // owned by PortList, freed by the hub fixture
};

// Each datagram is scanned on its own, so a frame split over two datagrams is lost. A '/' right
// before a frame marks it, but a '/' at the end of one datagram does not mark a frame in the next.
// A text over 255 characters drops the whole run, including the "#5F1;" inside it. A new '#'
// restarts a frame, junk between frames is skipped, and tab and '\n' are removed from a text while
// '\r' stays.
TEST_F(UDPPortTest, ScansEachDatagramOnItsOwn) {
  struct Case {
    std::vector<std::string> Datagrams;
    TReceived Frames;
  } Cases[] = {
      {{"#1F10;#25STest;"}, {{"#1F10;", true}, {"#25STest;", false}}},
      {{"#1F1", "0;"}, {}},
      {{"/#3F1;"}, {{"#3F1;", false}}},
      {{"x/", "#3F4;"}, {{"#3F4;", true}}},
      {{"#4S" + std::string(300, 'a') + "#5F1;"}, {}},
      {{"#6F1#6F2;junk#7S\tb\r\n;"}, {{"#6F2;", true}, {"#7Sb\r;", true}}},
  };
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  for (const auto &C : Cases) {
    ClearTerm();
    for (const auto &D : C.Datagrams)
      Peer.SendTo(OwnPort, D);
    Peer.SendTo(OwnPort, EndMark);
    EXPECT_EQ(ReceivedUpToEndMark(), C.Frames) << C.Datagrams.front();
  }
  // Channel 3 holds 4 from the later frame, not 1 from the marked one; channel 5 never got the
  // frame hidden in the overlong text.
  EXPECT_EQ(Value(1), 10);
  EXPECT_EQ(Value(3), 4);
  EXPECT_EQ(Value(5), 0);
}

TEST_F(UDPPortTest, EchoesEveryDatagramWithASeparator) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Peer.SendTo(OwnPort, "#1F1;");
  Peer.SendTo(OwnPort, "ab");
  Peer.SendTo(OwnPort, EndMark);
  ReceivedUpToEndMark();
  // The separator follows the end mark's frame, so it may come a moment later.
  const std::string Echo = "#1F1;|ab|" + EndMark + "|";
  EXPECT_TRUE(PollUntil([&] { return Chars() == Echo; })) << Chars();
}

TEST_F(UDPPortTest, IgnoresDatagramsFromOtherSources) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  TUdpPeer Stranger;
  Stranger.SendTo(OwnPort, "#1F99;");
  Peer.SendTo(OwnPort, "#2F1;" + EndMark);
  EXPECT_EQ(ReceivedUpToEndMark(), (TReceived{{"#2F1;", true}}));
  // The stranger's frame never reached channel 1.
  EXPECT_EQ(Value(1), 0);
}

TEST_F(UDPPortTest, ChannelFilterAppliesToReceivedFrames) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  ExpectFilteredReceive(*Port, [&](const std::string &Bytes) { Peer.SendTo(OwnPort, Bytes); });
}

TEST_F(UDPPortTest, SendsEveryFrameAsOneDatagram) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Port->Send("#2F5;");
  Port->Send("#25STest;");
  EXPECT_EQ(Peer.Receive(), "#2F5;");
  EXPECT_EQ(Peer.Receive(), "#25STest;");
}

TEST_F(UDPPortTest, AnAddressInUseLeavesThePortUnconnected) {
  TUdpPeer Holder;
  Port->SetPort(Holder.PortText());
  TPMPort::ConnectAll();
  EXPECT_FALSE(Port->Connected);
  // The failed bind is reported as exactly one connection loss.
  EXPECT_EQ(F.Notify.ConnLost, 1);
  EXPECT_FALSE(Port->CheckFailed());
}

// Names resolve; one that a name server does not answer for holds the connect
// no longer than the lookup's second, either side's, and fails it.
TEST_F(UDPPortTest, AddressesMayBeNamesThatMustResolveWithinASecond) {
  const std::string Name = "device" + std::string(HeldLookupDomain);
  Port->SetClientIp(Name);
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Port->Send("#2F5;");
  EXPECT_EQ(Peer.Receive(), "#2F5;");
  Port->Disconnect();

  HeldLookup::TScope Held;
  // With the lookup held, Connect returns before the lookup does, starts exactly one lookup, and
  // leaves the port unconnected, whether the name is the own address or the peer's.
  for (bool Own : {false, true}) {
    SCOPED_TRACE(Own ? "own address" : "peer address");
    Port->SetIp(Own ? Name : "127.0.0.1");
    Port->SetClientIp(Own ? "127.0.0.1" : Name);
    const int Begun = HeldLookup::Begun(), Returned = HeldLookup::Returned();
    Port->Connect();
    EXPECT_EQ(HeldLookup::Returned(), Returned) << "the connect waited for the lookup";
    EXPECT_EQ(HeldLookup::Begun(), Begun + 1);
    EXPECT_FALSE(Port->Connected);
  }
}

TEST_F(UDPPortTest, DisconnectWhileSendingLeavesNothingBehind) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  ExpectDisconnectWhileSending(*Port, [&] { return Peer.Receive() == "#2F5;"; });
}

TEST_F(UDPPortTest, ARunCarriesFramesBothWays) {
  // Hub.Connect connects the port and starts the run, so the test uses no ConnectAndStart.
  F.Hub.Connect();
  ASSERT_TRUE(F.Hub.Connected);
  EXPECT_TRUE(F.Hub.Send(2, "#2F5;"));
  EXPECT_EQ(Peer.Receive(), "#2F5;");
  Peer.SendTo(OwnPort, "#1F10;" + EndMark);
  ReceivedUpToEndMark();
  EXPECT_EQ(Value(1), 10);
  F.Hub.Disconnect();
  EXPECT_FALSE(Port->Connected);
}

TEST(UDPPort, DefaultsAndDescription) {
  HubFixture F;
  TUDPPort *Port = TUDPPort::NewPort();
  EXPECT_EQ(Port->GetPort(), "15005");
  EXPECT_EQ(Port->GetClientPort(), "15005");
  EXPECT_EQ(Port->GetIp(), TUDPPort::DefaultIp);
  EXPECT_EQ(Port->GetClientIp(), TUDPPort::DefaultClientIp);
  Port->SetClientIp("10.0.0.7");
  Port->SetClientPort("4000");
  // Isolated wraps the address and the port in the description.
  EXPECT_EQ(Port->GetDescription(), "UDP " + Isolated("10.0.0.7") + " /" + Isolated("4000"));
  std::vector<std::string> Addresses{"stale"};
  TUDPPort::GetLocalIPs(Addresses);
  // GetLocalIPs replaces the list's contents rather than appending to them.
  EXPECT_EQ(std::count(Addresses.begin(), Addresses.end(), "stale"), 0);
}

} // namespace
