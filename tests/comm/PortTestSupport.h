#pragma once
// A hub whose channels 1..9, 49, 150 and 250 each have a counting receiver,
// so a received frame's Ok tells whether it was applied with notification;
// the port under test is the terminal port, so the recording terminal sees
// every byte and every frame it hands on, in order.

#include "CommFakes.h"
#include "Sanitized.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using TReceived = std::vector<std::pair<std::string, bool>>;

// The frame that closes every case: once it arrived, everything before it has.
inline const std::string EndMark = "#9SEnde;";

class PortHub : public ::testing::Test {
protected:
  PortHub() {
    for (int Channel : {1, 2, 3, 4, 5, 6, 7, 8, 9, 49, 150, 250})
      F.Hub.AddReceiver(Channel, &Receiver);
  }

  // A connect that has a second for its answer (a URL port's probe, the name
  // lookup of a UDP port) may miss it on a loaded machine; it is tried again.
  void ConnectAndStart(TPMPort &Port) {
    ASSERT_TRUE(PollUntil([&] { Port.Connect(); return Port.Connected.load(); }, LoadedMachineCap));
    Port.Start();
  }
  double Value(int Channel) {
    std::lock_guard L(F.Hub.ReceiveLock);
    return F.Hub.Kanal[Channel].Value;
  }
  TReceived Received() {
    std::lock_guard L(F.Term.Lock);
    return F.Term.Received;
  }
  std::string Chars() {
    std::lock_guard L(F.Term.Lock);
    return F.Term.Chars;
  }
  void ClearTerm() {
    std::lock_guard L(F.Term.Lock);
    F.Term.Received.clear();
    F.Term.Chars.clear();
  }
  // Waits for the end mark and returns what came before it.
  TReceived ReceivedUpToEndMark() {
    auto HasMark = [&] {
      for (const auto &R : Received())
        if (R.first == EndMark)
          return true;
      return false;
    };
    EXPECT_TRUE(PollUntil(HasMark, LoadedMachineCap)) << "end mark never arrived";
    TReceived All = Received();
    TReceived Before;
    for (const auto &R : All) {
      if (R.first == EndMark)
        break;
      Before.push_back(R);
    }
    return Before;
  }

  // Port filters 100..199; Deliver hands bytes to it from the far end.
  void ExpectFilteredReceive(TPMPort &Port, const std::function<void(const std::string &)> &Deliver) {
    Port.FilterActive = true;
    Port.FilterLow = 100;
    Port.FilterHigh = 199;
    Deliver("#150F1;#250F2;#49F3;" + EndMark);
    ReceivedUpToEndMark();
    EXPECT_EQ(Value(150), 1);
    EXPECT_EQ(Value(250), 0);
    EXPECT_EQ(Value(49), 3) << "broadcast channels pass every filter";
  }
  // A transmit thread keeps sending while the port disconnects; FirstArrived
  // tells when the far end saw the first frame.
  void ExpectDisconnectWhileSending(TPMPort &Port, const std::function<bool()> &FirstArrived) {
    std::atomic<bool> Stop{false};
    std::thread Sender([&] {
      while (!Stop)
        Port.Send("#2F5;");
    });
    EXPECT_TRUE(PollUntil(FirstArrived, LoadedMachineCap));
    Port.Disconnect();
    Stop = true;
    Sender.join();
    EXPECT_FALSE(Port.Connected);
    Port.Send("#2F6;"); // after the disconnect: does nothing
  }

  HubFixture F;
  TCountingElement Receiver;
};

// Receive cases shared by the port kinds: bytes sent, frames the hub got with
// their Ok (true: applied and receivers notified).
struct TReceiveCase {
  std::string Bytes;
  TReceived Frames;
};
