// Name lookups that a name server leaves unanswered: however many requests and
// connects give up on them, the program keeps at most TLookupLimit::MaxPending
// of them, with a thread each and one more that takes down abandoned
// transfers, and all those threads end once the lookups return.

#include "HeldLookup.h"
#include "HttpPeer.h"
#include "Sanitized.h"
#include "PollUntil.h"
#include "ThreadSupply.h"
#include "UdpPeer.h"
#include "uHTTPClient.h"
#include "uLookupLimit.h"
#include "uUDPSocket.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string HeldName = "device" + std::string(HeldLookupDomain);

class LookupLimit : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(PollUntil([] { return TLookupLimit::Pending() == 0; }, LoadedMachineCap))
        << "left over by an earlier test";
    THTTPClient Warm; // the server's threads are all there once it has served
    ASSERT_TRUE(Warm.Perform("GET", Http.Url()));
    Threads = ThreadCount();
    HeldLookup::Hold();
  }
  void TearDown() override {
    HeldLookup::Release();
    EXPECT_TRUE(PollUntil([] { return TLookupLimit::Pending() == 0; }, LoadedMachineCap));
  }

  // A UDP socket on 127.0.0.1 that connects to Host.
  static bool UdpConnect(const std::string &Host, const TUdpPeer &Peer) {
    TUDPSocket Socket;
    return Socket.Bind("127.0.0.1", "0") && Socket.Connect(Host, Peer.PortText());
  }
  // A lookup that must succeed has its second, which a loaded machine may
  // miss; the connect is then tried again.
  static bool UdpConnectsSoon(const std::string &Host, const TUdpPeer &Peer) {
    return PollUntil([&] { return UdpConnect(Host, Peer); }, LoadedMachineCap);
  }
  // A request that must succeed gets from here on all the time a loaded
  // machine needs; one meant to fail gets little (QuickFailMs).
  static bool Answered(THTTPClient &Client, const std::string &Url) {
    Client.SetTimeout(static_cast<int>(LoadedMachineCap.count()));
    return Client.Perform("GET", Url);
  }
  static constexpr int QuickFailMs = 50;

  THttpPeer Http;
  TUdpPeer Udp;
  int Threads = 0; // before the test, its peers' threads included
};

TEST_F(LookupLimit, PendingLookupsOfEveryKindShareOneCapAndTheirThreadsEnd) {
  const int Max = TLookupLimit::MaxPending;
  const int Begun = HeldLookup::Begun();
  EXPECT_FALSE(UdpConnect(HeldName, Udp));
  EXPECT_EQ(TLookupLimit::Pending(), 1) << "the UDP lookup left behind";

  THTTPClient Client;
  Client.SetTimeout(QuickFailMs);
  for (int I = 0; I < 3 * Max; ++I)
    EXPECT_FALSE(Client.Perform("GET", Http.Url("/io", HeldName)));
  // A lookup's thread may reach the name server a moment after its request gave up.
  EXPECT_TRUE(PollUntil([&] { return HeldLookup::Begun() - Begun == Max; }, LoadedMachineCap))
      << HeldLookup::Begun() - Begun << " lookups began; none may begin past the cap";
  EXPECT_EQ(TLookupLimit::Pending(), Max);
  EXPECT_FALSE(UdpConnect(HeldName, Udp)) << "past the cap: at once";
  EXPECT_EQ(HeldLookup::Begun() - Begun, Max);
  EXPECT_LE(ThreadCount() - Threads, Max + 1) << "a thread per pending lookup and one reaper";

  EXPECT_TRUE(Answered(Client, Http.Url())) << "an address needs no lookup";
  EXPECT_TRUE(UdpConnect("127.0.0.1", Udp));

  HeldLookup::Release();
  EXPECT_TRUE(PollUntil([&] { return TLookupLimit::Pending() == 0 && ThreadCount() == Threads; }, LoadedMachineCap))
      << TLookupLimit::Pending() << " pending, " << ThreadCount() - Threads << " threads more";
  EXPECT_TRUE(Answered(Client, Http.Url("/io", HeldName)));
  EXPECT_TRUE(UdpConnectsSoon(HeldName, Udp));
}

// Clients that ask at the same moment for the last place get one place
// between them: a place is taken when it is granted, not when its request
// gives up. Each waits long enough that they surely overlap.
TEST_F(LookupLimit, TheCapHoldsForClientsThatAskAtOnce) {
  const int Max = TLookupLimit::MaxPending;
  const int Begun = HeldLookup::Begun();
  THTTPClient First;
  First.SetTimeout(QuickFailMs);
  for (int I = 0; I < Max - 1; ++I)
    EXPECT_FALSE(First.Perform("GET", Http.Url("/io", HeldName)));
  ASSERT_EQ(TLookupLimit::Pending(), Max - 1);

  constexpr int Clients = 4;
  std::vector<std::thread> Askers;
  for (int C = 0; C < Clients; ++C)
    Askers.emplace_back([&] {
      THTTPClient Client;
      Client.SetTimeout(1000);
      EXPECT_FALSE(Client.Perform("GET", Http.Url("/io", HeldName)));
    });
  for (auto &A : Askers)
    A.join();
  EXPECT_TRUE(PollUntil([&] { return HeldLookup::Begun() - Begun >= Max; }, LoadedMachineCap));
  EXPECT_EQ(TLookupLimit::Pending(), Max);
  EXPECT_EQ(HeldLookup::Begun() - Begun, Max) << "none may begin past the cap";
  EXPECT_FALSE(UdpConnect(HeldName, Udp)) << "past the cap: at once";

  HeldLookup::Release();
  EXPECT_TRUE(PollUntil([] { return TLookupLimit::Pending() == 0; }, LoadedMachineCap));
}

// A thread the system will not make fails the lookup or leaves the release of
// an abandoned transfer for later; it never ends the program.
TEST_F(LookupLimit, AThreadTheSystemWillNotMakeFailsALookupNotTheProgram) {
  THTTPClient Client;
  Client.SetTimeout(300);
  const int Begun = HeldLookup::Begun();
  auto Request = std::async(std::launch::async, [&] { return Client.Perform("GET", Http.Url("/io", HeldName)); });
  ASSERT_TRUE(PollUntil([&] { return HeldLookup::Begun() > Begun; }, LoadedMachineCap));
  {
    TNoNewThreads None;
    EXPECT_FALSE(Request.get()) << "timed out, its transfer left for later";
    EXPECT_EQ(TLookupLimit::Pending(), 1);
    EXPECT_FALSE(UdpConnect(HeldName, Udp));
    EXPECT_EQ(HeldLookup::Begun(), Begun + 1);
  }
  HeldLookup::Release();
  EXPECT_TRUE(Answered(Client, Http.Url("/io", HeldName)));
  EXPECT_TRUE(PollUntil([] { return TLookupLimit::Pending() == 0; }, LoadedMachineCap));
}

} // namespace
