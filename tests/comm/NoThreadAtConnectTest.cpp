// A thread the system will not make when a port or a run connects fails that
// connect, shown as a failed port; the program goes on, and once threads can
// be made again the next connect succeeds.

#include "HttpPeer.h"
#include "PortTestSupport.h"
#include "PtyPair.h"
#include "ThreadSupply.h"
#include "UdpPeer.h"
#include "uComPort.h"
#include "uURLPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class NoThreadAtConnect : public PortHub {
protected:
  // The HTTP peer makes its threads once it serves; none of them may be refused.
  void SetUp() override {
    THTTPClient Warm;
    ASSERT_TRUE(Warm.Perform("GET", Http.Url()));
  }

  TPtyPair Pty;
  TUdpPeer Udp;
  THttpPeer Http;
};

// Every thread a port makes at connect (receive, send, request, watchdog).
TEST_F(NoThreadAtConnect, FailsThatPortsConnectAndShowsItAsFailed) {
  ASSERT_TRUE(Pty.Ok());
  const struct {
    const char *Name;
    std::function<TPMPort *()> Make;
  } Kinds[] = {
      {"serial",
       [&]() -> TPMPort * {
         TComPort *Port = TComPort::NewPort();
         Port->SetPort(Pty.SlavePath);
         return Port;
       }},
      {"UDP",
       [&]() -> TPMPort * {
         int OwnPort = 0;
         return NewLoopbackPort(Udp, OwnPort);
       }},
      {"URL",
       [&]() -> TPMPort * {
         TURLPort *Port = TURLPort::NewPort();
         Port->SetUrl(Http.Url());
         return Port;
       }},
  };
  for (const auto &Kind : Kinds) {
    SCOPED_TRACE(Kind.Name);
    TPMPort::FreeAllPorts();
    TPMPort *Port = Kind.Make();
    const int Lost = F.Notify.ConnLost;
    const std::size_t Probes = Http.Requests().size();
    {
      TNoNewThreads None;
      TPMPort::ConnectAll();
      TPMPort::StartAll();
    }
    EXPECT_FALSE(Port->Connected);
    EXPECT_EQ(F.Notify.ConnLost, Lost + 1);
    const auto *Row = static_cast<TRecordingRow *>(Port->PortBox.get());
    EXPECT_EQ(Row->Indicators, std::vector<bool>{false});
    EXPECT_EQ(Row->Faults, std::vector<TPortFault::TKind>{TPortFault::TKind::NoThread});
    EXPECT_FALSE(Row->Reason.empty()) << "the system's reason";
    EXPECT_EQ(Http.Requests().size(), Probes) << "a connect without its threads probes nothing";
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
    Port->Disconnect();
  }
}

// Without its transmit thread a run could send nothing: it does not start,
// shown as a run whose ports all failed, and says why; no port was tried.
TEST_F(NoThreadAtConnect, NoTransmitThreadFailsTheRun) {
  auto *Port = new TFakePort; // owned by PortList
  {
    TNoNewThreads None;
    F.Hub.Connect();
  }
  EXPECT_FALSE(F.Hub.Connected);
  EXPECT_FALSE(Port->Connected);
  EXPECT_EQ(F.Notify.ConnLost, 1);
  EXPECT_EQ(F.View.States.back(), TRunView::Disconnected);
  EXPECT_EQ(F.View.InterfacePageSelections, 1);
  ASSERT_EQ(F.View.NoTransmitThreadReasons.size(), 1u);
  EXPECT_FALSE(F.View.NoTransmitThreadReasons[0].empty()) << "the system's reason";
  EXPECT_EQ(Port->Connects, 0);

  F.Hub.Connect();
  ASSERT_TRUE(F.Hub.Connected);
  EXPECT_TRUE(F.Hub.Send(2, "#2F5;"));
  EXPECT_TRUE(PollUntil([&] { return Port->Sent().size() == 1; }, LoadedMachineCap));
}

} // namespace
