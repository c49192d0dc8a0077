// A port that does not connect says why on its row: what failed, and the
// system's own reason for it; a later connect that succeeds forgets it.

#include "HeldLookup.h"
#include "PortTestSupport.h"
#include "PtyPair.h"
#include "UdpPeer.h"
#include "uComPort.h"
#include "uURLPort.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>
#include <functional>
#include <system_error>
#include <vector>

namespace {

using TFaultKind = TPortFault::TKind;

class FailedConnect : public PortHub {
protected:
  // static_cast does no check: the port's box must really be a TRecordingRow.
  static TRecordingRow &Row(TPMPort &Port) { return static_cast<TRecordingRow &>(*Port.PortBox); }
  // Gives the system's message text for an errno value, the same text the row is expected to carry
  // as its reason.
  static std::string SystemReason(int Error) { return std::system_category().message(Error); }

  TComPort *Serial(const std::string &Device, int Databits = 8) {
    TComPort *Port = TComPort::NewPort();
    Port->SetPort(Device);
    Port->SetDatabits(Databits);
    return Port;
  }
  TUDPPort *Udp(const std::string &Ip, const std::string &OwnPort, const std::string &ClientIp) {
    TUDPPort *Port = TUDPPort::NewPort();
    Port->SetIp(Ip);
    Port->SetPort(OwnPort);
    Port->SetClientIp(ClientIp);
    // The peer address is the fixture's live UdpPeer, so in the UDP cases only the address under
    // test can fail.
    Port->SetClientPort(Peer.PortText());
    return Port;
  }
  static TURLPort *Url(const std::string &Url) {
    TURLPort *Port = TURLPort::NewPort();
    Port->SetUrl(Url);
    return Port;
  }

  TPtyPair Pty;
  TUdpPeer Peer;
};

TEST_F(FailedConnect, TheRowSaysWhatFailedAndTheSystemsReason) {
  ASSERT_TRUE(Pty.Ok());
  // Holder stays bound for the whole test, which makes its port already in use for the "own port
  // in use" case.
  const TUdpPeer Holder; // holds an own port
  const std::string Unknown = "device" + std::string(UnknownNameDomain);
  // The URL points at a local port obtained from TUdpPeer::FreePort, where nothing is expected to
  // answer.
  const std::string Silent = "http://127.0.0.1:" + std::to_string(TUdpPeer::FreePort()) + "/";
  const struct {
    const char *What;
    std::function<TPMPort *()> Make;
    TFaultKind Kind;
    std::string Reason;
  } Cases[] = {
      {"no such device", [&] { return Serial("/dev/pelmora-no-such-device"); }, TFaultKind::DeviceNotOpened,
       SystemReason(ENOENT)},
      {"line settings no line has", [&] { return Serial(Pty.SlavePath, 9); }, TFaultKind::LineNotSet,
       SystemReason(EINVAL)},
      {"own port in use", [&] { return Udp("127.0.0.1", Holder.PortText(), "127.0.0.1"); }, TFaultKind::LocalAddress,
       SystemReason(EADDRINUSE)},
      {"own name unknown", [&] { return Udp(Unknown, "0", "127.0.0.1"); }, TFaultKind::LocalAddress,
       ::gai_strerror(EAI_NONAME)},
      {"peer's name unknown", [&] { return Udp("127.0.0.1", "0", Unknown); }, TFaultKind::RemoteAddress,
       ::gai_strerror(EAI_NONAME)},
      {"no URL", [] { return Url(" \t"); }, TFaultKind::NoUrl, ""},
      {"nothing listens", [&] { return Url(Silent); }, TFaultKind::NoAnswer, curl_easy_strerror(CURLE_COULDNT_CONNECT)},
      {"host name unknown", [&] { return Url("http://" + Unknown + "/"); }, TFaultKind::NoAnswer,
       curl_easy_strerror(CURLE_COULDNT_RESOLVE_HOST)},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case starts from an empty port list, so ConnectAll connects only the port just made and
    // no earlier row mixes in.
    TPMPort::FreeAllPorts();
    TPMPort *Port = C.Make();
    TPMPort::ConnectAll();
    EXPECT_FALSE(Port->Connected);
    // A single failed connect must leave exactly one unlit indicator and one fault on the row.
    EXPECT_EQ(Row(*Port).Indicators, std::vector<bool>{false});
    EXPECT_EQ(Row(*Port).Faults, std::vector<TFaultKind>{C.Kind});
    EXPECT_EQ(Row(*Port).Reason, C.Reason);
  }
}

// The first connect fails on the missing device; after the device path is changed, the second must
// reset Fault to None and light the indicator.
TEST_F(FailedConnect, AConnectThatSucceedsForgetsTheReason) {
  ASSERT_TRUE(Pty.Ok());
  TComPort *Port = Serial("/dev/pelmora-no-such-device");
  Port->Connect();
  ASSERT_EQ(Port->Fault.Kind, TFaultKind::DeviceNotOpened);
  Port->SetPort(Pty.SlavePath);
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  EXPECT_EQ(Port->Fault.Kind, TFaultKind::None);
  EXPECT_TRUE(Row(*Port).Indicators.back());
}

} // namespace
