#include "HeldLookup.h"
#include "HttpPeer.h"
#include "PollUntil.h"
#include "UdpPeer.h"
#include "uHTTPClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

namespace {

TEST(HTTPClient, PostsTheBodyAsTextHtmlAndReadsTheAnswer) {
  THttpPeer Peer;
  Peer.Answer(200, "#1F10;");
  THTTPClient Client;
  Client.SetBody("#2F3;");
  ASSERT_TRUE(Client.Perform("POST", Peer.Url()));
  EXPECT_EQ(Client.ResponseBody(), "#1F10;");
  EXPECT_EQ(Client.Status(), 200);
  auto Requests = Peer.Requests();
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Method, "POST");
  EXPECT_EQ(Requests[0].Body, "#2F3;");
  EXPECT_EQ(Requests[0].ContentType, "text/html");
}

TEST(HTTPClient, AnyStatusIsAnAnswer) {
  THttpPeer Peer;
  Peer.Answer(404, "missing");
  THTTPClient Client;
  EXPECT_TRUE(Client.Perform("GET", Peer.Url()));
  EXPECT_EQ(Client.Status(), 404);
  EXPECT_EQ(Peer.Requests().at(0).Method, "GET");
}

TEST(HTTPClient, AuthorizesWithBasicOnlyWhenAUserNameIsSet) {
  struct Case {
    const char *User, *Password, *Header;
  } Cases[] = {
      {"anna", "geheim", "Basic YW5uYTpnZWhlaW0="},
      {"anna", "", "Basic YW5uYTo="},
      {"", "geheim", ""},
  };
  for (const auto &C : Cases) {
    THttpPeer Peer;
    THTTPClient Client;
    Client.SetCredentials(C.User, C.Password);
    ASSERT_TRUE(Client.Perform("GET", Peer.Url()));
    EXPECT_EQ(Peer.Requests().at(0).Authorization, C.Header) << C.User;
  }
}

TEST(HTTPClient, RefusesOtherProtocolsAndSilentAddresses) {
  int Closed = TUdpPeer::FreePort(); // nothing listens there on TCP either, as a rule
  for (std::string Url : {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x"),
                          std::string("gopher://127.0.0.1/"), std::string("not a url"),
                          "http://127.0.0.1:" + std::to_string(Closed) + "/"}) {
    THTTPClient Client;
    Client.SetTimeout(2000);
    EXPECT_FALSE(Client.Perform("GET", Url)) << Url;
    EXPECT_TRUE(Client.ResponseBody().empty());
  }
}

// Around the old cap of a mebibyte, far above it and at the cap itself, in one
// piece as in chunks: the answer comes whole and is not taken for cut.
TEST(HTTPClient, ReadsLongAnswersWhole) {
  THttpPeer Peer;
  THTTPClient Client;
  for (std::size_t Chunk : {std::size_t{0}, std::size_t{4096}})
    for (std::size_t Size : {std::size_t{1048587}, std::size_t{1048588}, std::size_t{10} << 20, THTTPClient::MaxReplySize}) {
      SCOPED_TRACE(testing::Message() << Size << " bytes in chunks of " << Chunk);
      std::string Answer(Size, '.');
      Answer.back() = ';';
      Peer.AnswerInChunks(Chunk);
      Peer.Answer(200, Answer);
      ASSERT_TRUE(Client.Perform("GET", Peer.Url()));
      EXPECT_EQ(Client.ResponseBody().size(), Size);
      EXPECT_TRUE(Client.ResponseBody() == Answer);
      EXPECT_FALSE(Client.AnswerCut());
    }
}

// Past the cap, an answer of known length as one without end is cut there and
// says so, holding no more than the cap; the next answer is whole again.
TEST(HTTPClient, CutsAnOverlongAnswerAtTheCapAndSaysSo) {
  THttpPeer Long, Endless, Short;
  THTTPClient Client; // before the servers go: a connection kept alive would hold up their stop
  Client.SetTimeout(0);
  Long.Answer(200, std::string(THTTPClient::MaxReplySize + 1, '.'));
  Endless.AnswerEndlessly();
  for (THttpPeer *Peer : {&Long, &Endless}) {
    ASSERT_TRUE(Client.Perform("GET", Peer->Url()));
    EXPECT_EQ(Client.ResponseBody().size(), THTTPClient::MaxReplySize);
    EXPECT_LE(Client.ResponseCapacity(), THTTPClient::MaxReplySize);
    EXPECT_TRUE(Client.AnswerCut());
  }
  Short.Answer(200, "#1F10;");
  ASSERT_TRUE(Client.Perform("GET", Short.Url()));
  EXPECT_EQ(Client.ResponseBody(), "#1F10;");
  EXPECT_FALSE(Client.AnswerCut());
  EXPECT_LT(Client.ResponseCapacity(), std::size_t{4096}) << "the long answer before is given back";
}

TEST(HTTPClient, TimeOutEndsAStalledRequest) {
  THttpPeer Peer;
  Peer.StallOn("");
  THTTPClient Client;
  Client.SetTimeout(200);
  EXPECT_FALSE(Client.Perform("POST", Peer.Url()));
  EXPECT_FALSE(Peer.WasReleased());
}

TEST(HTTPClient, AbortEndsOnlyTheRequestItNames) {
  THttpPeer Peer;
  Peer.StallOn("stall");
  THTTPClient Client;
  Client.Abort(7); // stale: meant for an earlier request
  Client.SetBody("quick");
  EXPECT_TRUE(Client.Perform("POST", Peer.Url(), 8));

  Client.SetBody("stall");
  auto Result = std::async(std::launch::async, [&] { return Client.Perform("POST", Peer.Url(), 9); });
  ASSERT_TRUE(Peer.WaitForRequests(2));
  Client.Abort(9);
  EXPECT_FALSE(Result.get());
  EXPECT_FALSE(Peer.WasReleased()) << "the abort, not the server, ended the request";
}

TEST(HTTPClient, CancelFlagEndsARunningRequestAndRefusesNewOnes) {
  THttpPeer Peer;
  Peer.StallOn("");
  std::atomic<bool> Cancel{false};
  THTTPClient Client;
  Client.SetCancelFlag(&Cancel);
  auto Result = std::async(std::launch::async, [&] { return Client.Perform("GET", Peer.Url()); });
  ASSERT_TRUE(Peer.WaitForRequests(1));
  Cancel = true;
  Client.Wake();
  EXPECT_FALSE(Result.get());
  EXPECT_FALSE(Peer.WasReleased());
  EXPECT_FALSE(Client.Perform("GET", Peer.Url()));
  EXPECT_EQ(Peer.Requests().size(), 1u);
}

// A request whose name lookup does not end is given up at its time-out, or
// at once on a stop, without waiting for the lookup; the next request goes
// out as usual.
TEST(HTTPClient, ARequestWaitingForItsNameEndsWithoutTheLookup) {
  THttpPeer Peer;
  HeldLookup::TScope Held;
  const std::string Url = Peer.Url("/io", "device" + std::string(HeldLookupDomain));
  THTTPClient Client;
  Client.SetTimeout(200);
  int Returned = HeldLookup::Returned();
  EXPECT_FALSE(Client.Perform("GET", Url));
  EXPECT_EQ(HeldLookup::Returned(), Returned) << "time-out";

  Client.SetTimeout(60000);
  const int Begun = HeldLookup::Begun();
  auto Result = std::async(std::launch::async, [&] { return Client.Perform("GET", Url, 5); });
  ASSERT_TRUE(PollUntil([&] { return HeldLookup::Begun() > Begun; }));
  Returned = HeldLookup::Returned();
  Client.Abort(5);
  EXPECT_FALSE(Result.get());
  EXPECT_EQ(HeldLookup::Returned(), Returned) << "abort";

  EXPECT_TRUE(Client.Perform("GET", Peer.Url()));
  EXPECT_EQ(Peer.Requests().size(), 1u);
}

} // namespace
