#include "HeldLookup.h"
#include "HttpPeer.h"
#include "PortTestSupport.h"
#include "UdpPeer.h"
#include "uURLPort.h"
#include "uStrUtil.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

class URLPortTest : public PortHub {
protected:
  void SetUp() override {
    Port = TURLPort::NewPort();
    Port->SetUrl(Peer.Url());
    Port->TerminalPort = true;
  }
  // Before the server goes: a connection kept alive would hold up its stop.
  void TearDown() override { TPMPort::FreeAllPorts(); }
  TRecordingRow *Row() { return static_cast<TRecordingRow *>(Port->PortBox.get()); }
  std::vector<std::string> PostBodies() {
    std::vector<std::string> Bodies;
    for (const auto &R : Peer.Requests())
      if (R.Method == "POST")
        Bodies.push_back(R.Body);
    return Bodies;
  }
  // Probes that missed their second on a loaded machine add GETs before them.
  bool WaitForPosts(std::size_t Count) {
    return PollUntil([&] { return PostBodies().size() >= Count; }, LoadedMachineCap);
  }

  THttpPeer Peer;
  TURLPort *Port = nullptr; // owned by PortList, freed by the hub fixture
};

TEST_F(URLPortTest, ABlankUrlNeverConnectsAndSaysSo) {
  for (std::string Url : {"", "   ", " \t\r\n"}) {
    Port->SetUrl(Url);
    Port->Connect();
    EXPECT_FALSE(Port->Connected);
    EXPECT_FALSE(Row()->Indicators.back());
    EXPECT_EQ(Row()->Faults.back(), TPortFault::TKind::NoUrl);
    Port->Start(); // nothing was made that could start
  }
  TPMPort::ConnectAll();
  EXPECT_EQ(F.Notify.ConnLost, 1);
  EXPECT_TRUE(Peer.Requests().empty());
}

// A probe has its second; on a loaded machine one may miss it, and the test
// probes again rather than wait longer than the port does.
TEST_F(URLPortTest, AnyAnswerToTheProbeConnects) {
  Peer.Answer(404, "not here");
  Port->SetUrl("  " + Peer.Url() + "\t\n");
  std::size_t Probes = 0;
  ASSERT_TRUE(PollUntil([&] { ++Probes; Port->Connect(); return Port->Connected.load(); }, LoadedMachineCap));
  EXPECT_EQ(Row()->Indicators.size(), Probes) << "one indicator per probe";
  EXPECT_TRUE(Row()->Indicators.back());
  EXPECT_EQ(Port->GetUrl(), Peer.Url());
  EXPECT_EQ(Port->GetDescription(), "URL " + Isolated(Peer.Url()));
  ASSERT_TRUE(Peer.WaitForRequests(1));
  EXPECT_LE(Peer.Requests().size(), Probes);
  for (const auto &R : Peer.Requests())
    EXPECT_EQ(R.Method, "GET");
  EXPECT_TRUE(Received().empty()) << "the probe's answer is not scanned";
}

TEST_F(URLPortTest, NoAnswerLeavesThePortUnconnected) {
  Port->SetUrl("http://127.0.0.1:" + std::to_string(TUdpPeer::FreePort()) + "/");
  TPMPort::ConnectAll();
  EXPECT_FALSE(Port->Connected);
  EXPECT_EQ(Row()->Indicators, std::vector<bool>{false});
  EXPECT_EQ(F.Notify.ConnLost, 1);
}

TEST_F(URLPortTest, EveryFrameIsOnePostInOrder) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  for (const char *Frame : {"#2F1;", "#2F2;", "#25STest;"})
    Port->Send(Frame);
  ASSERT_TRUE(WaitForPosts(3));
  EXPECT_EQ(PostBodies(), (std::vector<std::string>{"#2F1;", "#2F2;", "#25STest;"}));
  for (const auto &R : Peer.Requests())
    EXPECT_TRUE(R.Method != "POST" || R.ContentType == "text/html") << R.ContentType;
}

TEST_F(URLPortTest, AnswersAreScannedForFrames) {
  struct Case {
    std::string Answer;
    TReceived Frames;
  } Cases[] = {
      {"#1F10;", {{"#1F10;", true}}},
      {"ok /#3F1; #25STest;", {{"#3F1;", false}, {"#25STest;", false}}},
      {"no frames here", {}},
      {"#4F1", {}},
      {"#4S" + std::string(300, 'a') + "#5F1;", {}},
  };
  Peer.AnswerTo("#2F2;", EndMark);
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  for (const auto &C : Cases) {
    ClearTerm();
    Peer.AnswerTo("#2F1;", C.Answer);
    Port->Send("#2F1;");
    Port->Send("#2F2;");
    EXPECT_EQ(ReceivedUpToEndMark(), C.Frames) << C.Answer;
  }
  EXPECT_EQ(Value(1), 10);
  EXPECT_EQ(Value(5), 0);
}

// A device answers with a frame, filler and a closing frame that names the
// filler's length. Around the old cap of a mebibyte and far above it, without
// a time-out and with one that a loaded machine keeps, in one piece and in
// chunks: both frames arrive, and nothing counts as lost.
TEST_F(URLPortTest, LongAnswersArriveWhole) {
  const int Kept = static_cast<int>(LoadedMachineCap.count());
  struct Case {
    std::size_t Filler;
    int Timeout;
    std::size_t Chunk;
  } Cases[] = {
      {1048587, 0, 0},
      {1048588, 0, 0},
      {1048588, Kept, 65536},
      {std::size_t{10} << 20, 0, 65536},
      {std::size_t{10} << 20, Kept, 0},
  };
  Peer.AnswerTo("#2F2;", EndMark);
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Filler << " bytes, time-out " << C.Timeout << ", chunks of " << C.Chunk);
    const std::string Closing = "#2F" + std::to_string(C.Filler) + ";";
    Port->SetTimeout(C.Timeout);
    Peer.AnswerInChunks(C.Chunk);
    Peer.AnswerTo("#2F1;", "#5F1;" + std::string(C.Filler, '.') + Closing);
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
    ClearTerm();
    Port->Send("#2F1;");
    Port->Send("#2F2;");
    EXPECT_EQ(ReceivedUpToEndMark(), (TReceived{{"#5F1;", true}, {Closing, true}}));
    Port->Disconnect();
  }
  EXPECT_EQ(F.Notify.RecvLoss, 0);
}

// Past the HTTP client's cap the frames before the cut still count, the one
// it cuts is lost, and the loss is shown; the next answer is whole again.
TEST_F(URLPortTest, AnAnswerCutAtTheCapShowsTheLoss) {
  Peer.AnswerTo("#2F1;", "#5F1;" + std::string(THTTPClient::MaxReplySize, '.') + "#6F1;");
  Peer.AnswerTo("#2F2;", "#7F1;" + EndMark);
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Port->Send("#2F1;");
  Port->Send("#2F2;");
  EXPECT_EQ(ReceivedUpToEndMark(), (TReceived{{"#5F1;", true}, {"#7F1;", true}}));
  EXPECT_EQ(F.Notify.RecvLoss, 1);
}

TEST_F(URLPortTest, TerminalShowsAnswersAndOneSeparatorPerBatch) {
  Peer.Answer(200, "#1F1;");
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Port->Send("#2F1;");
  ASSERT_TRUE(PollUntil([&] { return Chars() == "#1F1;|"; }));
}

TEST_F(URLPortTest, AuthorizesWithBasicWhenAUserNameIsSet) {
  Port->SetUsername("anna");
  Port->SetPassword("geheim");
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Port->Send("#2F1;");
  ASSERT_TRUE(WaitForPosts(1));
  for (const auto &R : Peer.Requests())
    EXPECT_EQ(R.Authorization, "Basic YW5uYTpnZWhlaW0=") << R.Method;
}

// The stalled request is ended at its time-out, and that abort never reaches
// the request after it, which has the same time to be answered: long enough
// for a loaded machine.
TEST_F(URLPortTest, ATimedOutPostIsDroppedAndTheNextOneGoesThrough) {
  Port->SetTimeout(3000);
  Peer.Answer(200, "#1F10;");
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Peer.StallOn("#2F1;");
  Port->Send("#2F1;");
  Port->Send("#2F2;");
  ASSERT_TRUE(WaitForPosts(2));
  ASSERT_TRUE(PollUntil([&] { return Received().size() == 1; }, LoadedMachineCap));
  EXPECT_EQ(Received(), (TReceived{{"#1F10;", true}}));
  EXPECT_EQ(PostBodies(), (std::vector<std::string>{"#2F1;", "#2F2;"}));
}

// 0 is no time-out, and so is a negative value from a file: a request the
// server holds for several of the watchdog's looks is still answered.
TEST_F(URLPortTest, ATimeOutOfZeroOrBelowLetsARequestTakeAsLongAsItTakes) {
  for (int Timeout : {0, -5}) {
    SCOPED_TRACE(Timeout);
    Port->SetTimeout(Timeout);
    EXPECT_EQ(Port->GetTimeout(), 0);
    ClearTerm();
    Peer.AnswerTo("#2F1;", "#1F" + std::to_string(-Timeout) + ";");
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
    const std::size_t Before = PostBodies().size();
    Peer.StallOn("#2F1;");
    Port->Send("#2F1;");
    ASSERT_TRUE(WaitForPosts(Before + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(350)); // the window in which a watchdog would strike
    Peer.Release();
    EXPECT_TRUE(PollUntil([&] { return Received().size() == 1; }, LoadedMachineCap));
    Port->Disconnect();
  }
}

// A request of the run that fails (an error status, a time-out) says why on
// the port's row in the lamp's red and lights the lost-connection warning, as
// a connect that fails does; the port stays connected, an answer with an
// error status is still read, and the next request that succeeds puts the
// row back to green. A request that fails as the one before did changes
// nothing on the row.
TEST_F(URLPortTest, ARequestThatFailsSaysWhyOnItsRowUntilOneSucceeds) {
  Port->SetTimeout(3000);
  Peer.Answer(200, "");
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  ASSERT_EQ(Row()->Indicators, std::vector<bool>{true});
  // The GUI thread's 100 ms look, until the row changed.
  auto rowAfter = [&](const std::string &Frame) {
    const std::size_t Before = Row()->Indicators.size();
    Port->Send(Frame);
    EXPECT_TRUE(PollUntil([&] { TPMPort::CheckAll(); return Row()->Indicators.size() > Before; }, LoadedMachineCap));
    return Row()->Indicators.size() - Before;
  };

  Peer.Answer(500, "#1F10;");
  ASSERT_EQ(rowAfter("#2F1;"), 1u);
  EXPECT_FALSE(Row()->Indicators.back());
  EXPECT_EQ(Row()->Faults.back(), TPortFault::TKind::ErrorStatus);
  EXPECT_EQ(Row()->Reason, "500");
  EXPECT_EQ(F.Notify.ConnLost.load(), 1);
  EXPECT_TRUE(Port->Connected);
  EXPECT_TRUE(PollUntil([&] { return Value(1) == 10; }, LoadedMachineCap)) << "the answer is read all the same";

  Port->Send("#2F2;"); // fails as the one before
  ASSERT_TRUE(WaitForPosts(2));
  Peer.Answer(200, "");
  EXPECT_EQ(rowAfter("#2F3;"), 1u) << "only the request that succeeds changes the row";
  EXPECT_TRUE(Row()->Indicators.back());
  EXPECT_EQ(Port->Fault.Kind, TPortFault::TKind::None);

  Peer.StallOn("#2F4;");
  ASSERT_EQ(rowAfter("#2F4;"), 1u);
  EXPECT_FALSE(Row()->Indicators.back());
  EXPECT_EQ(Row()->Faults.back(), TPortFault::TKind::RequestFailed);
  EXPECT_EQ(Row()->Reason, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
  EXPECT_EQ(F.Notify.ConnLost.load(), 2);
  Peer.Release();
  EXPECT_EQ(rowAfter("#2F5;"), 1u);
  EXPECT_TRUE(Row()->Indicators.back());
  EXPECT_TRUE(Port->Connected);
}

TEST_F(URLPortTest, DisconnectDoesNotWaitForAStalledPost) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port)); // the default time-out of a minute
  Peer.StallOn("");
  Port->Send("#2F1;");
  ASSERT_TRUE(WaitForPosts(1));
  Port->Disconnect();
  EXPECT_FALSE(Port->Connected);
  EXPECT_EQ(Peer.StalledNow(), 1) << "the server still holds the request the disconnect abandoned";
  Port->Send("#2F2;"); // after the disconnect: does nothing
}

// A name server that does not answer holds the window no longer than the
// probe's second: the probe gives up while the lookup still waits.
TEST_F(URLPortTest, AProbeWaitingForItsNameGivesUpAfterItsSecond) {
  HeldLookup::TScope Held;
  Port->SetUrl(Peer.Url("/io", "device" + std::string(HeldLookupDomain)));
  const int Begun = HeldLookup::Begun(), Returned = HeldLookup::Returned();
  Port->Connect();
  EXPECT_EQ(HeldLookup::Returned(), Returned) << "the connect waited for the lookup";
  EXPECT_TRUE(PollUntil([&] { return HeldLookup::Begun() > Begun; }));
  EXPECT_FALSE(Port->Connected);
  EXPECT_EQ(Row()->Indicators, std::vector<bool>{false});
  EXPECT_TRUE(Peer.Requests().empty());
}

// Nor does a disconnect wait while a request waits for its name: here the
// first post times out, and the next one, on a new connection, must look the
// name up again and never reaches the server.
TEST_F(URLPortTest, DisconnectDoesNotWaitForAPostsNameLookup) {
  Port->SetUrl(Peer.Url("/io", "device" + std::string(HeldLookupDomain)));
  Port->SetTimeout(300);
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  HeldLookup::TScope Held;
  const int Begun = HeldLookup::Begun();
  Peer.StallOn("#2F1;");
  Port->Send("#2F1;");
  Port->Send("#2F2;");
  ASSERT_TRUE(PollUntil([&] { return HeldLookup::Begun() > Begun; }, LoadedMachineCap));
  const int Returned = HeldLookup::Returned();
  Port->Disconnect();
  EXPECT_EQ(HeldLookup::Returned(), Returned) << "the disconnect waited for the lookup";
  EXPECT_FALSE(Port->Connected);
  for (const auto &Body : PostBodies())
    EXPECT_EQ(Body, "#2F1;");
}

TEST_F(URLPortTest, AFullQueueDropsFramesAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Peer.StallOn("#2F0;");
  Port->Send("#2F0;");
  ASSERT_TRUE(WaitForPosts(1));
  for (int I = 1; I <= 120; ++I)
    Port->Send("#2F" + std::to_string(I) + ";");
  EXPECT_EQ(F.Notify.SendLoss, 21);
  Port->Disconnect();
}

TEST_F(URLPortTest, ARunCarriesFramesBothWays) {
  Peer.AnswerTo("#2F5;", "#1F10;");
  ASSERT_TRUE(PollUntil([&] { F.Hub.Connect(); return F.Hub.Connected.load(); }, LoadedMachineCap));
  EXPECT_TRUE(F.Hub.Send(2, "#2F5;"));
  ASSERT_TRUE(PollUntil([&] { return Value(1) == 10; }, LoadedMachineCap));
  EXPECT_EQ(PostBodies(), std::vector<std::string>{"#2F5;"});
  F.Hub.Disconnect();
  EXPECT_FALSE(Port->Connected);
}

TEST(TimeoutThread, EndsTheArmedRequestAtItsDeadlineAndNoOther) {
  THttpPeer Peer;
  Peer.StallOn("stall");
  THTTPClient Http;
  Http.SetTimeout(60000);
  TTimeoutThread Watchdog(Http);
  ASSERT_TRUE(Watchdog.Create());
  Http.SetBody("stall");
  EXPECT_FALSE(Http.Perform("POST", Peer.Url(), Watchdog.Arm(100)));
  EXPECT_FALSE(Peer.WasReleased()) << "the watchdog, not the server, ended it";
  Http.SetBody("quick");
  EXPECT_TRUE(Http.Perform("POST", Peer.Url(), Watchdog.Arm(60000)));
  Watchdog.Disarm();
  Watchdog.Stop();
}

TEST(URLPort, Defaults) {
  HubFixture F;
  TURLPort *Port = TURLPort::NewPort();
  EXPECT_EQ(Port->GetUrl(), "");
  EXPECT_EQ(Port->GetTimeout(), 60000);
  EXPECT_EQ(Port->GetUsername(), "");
  EXPECT_EQ(Port->GetPassword(), "");
  EXPECT_EQ(Port->GetDescription(), "URL " + Isolated(""));
}

} // namespace
