#include "PortTestSupport.h"
#include "PtyPair.h"
#include "UdpPeer.h"
#include "uComPort.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string_view>

namespace {

class ComPortTest : public PortHub {
protected:
  void SetUp() override {
    ASSERT_TRUE(Pty.Ok());
    Port = TComPort::NewPort();
    Port->SetPort(Pty.SlavePath);
    Port->TerminalPort = true;
  }
  // Writes one byte at a time, each only after the port echoed the one before.
  void WriteByteByByte(const std::string &Bytes) {
    for (char C : Bytes) {
      std::size_t Before = Chars().size();
      Pty.Write(std::string(1, C));
      ASSERT_TRUE(PollUntil([&] { return Chars().size() > Before; }));
    }
  }

  TPtyPair Pty;
  TComPort *Port = nullptr; // owned by PortList, freed by the hub fixture
};

TEST_F(ComPortTest, CutsTheByteStreamIntoFrames) {
  const std::string Long = "#1S" + std::string(300, 'a');
  const TReceiveCase Cases[] = {
      {"#1F10;", {{"'#1F10;'", true}}},
      {"/#3F1;", {{"'#3F1;'", false}}},
      {"/x#3F2;", {{"'#3F2;'", true}}},
      {"#12F3#2F4;", {{"'#2F4;'", true}}},
      {Long + "#5F1;", {{"'#5F1;'", true}}},
      {"#7S\ta\r\nb\nc;", {{"'#7Sa\rb\nc;'", true}}},
      {"#1F10;#25STest;", {{"'#1F10;'", true}, {"'#25STest;'", false}}},
      {"noise;;#4F", {}},
  };
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  for (const auto &C : Cases) {
    ClearTerm();
    Pty.Write(C.Bytes + EndMark);
    EXPECT_EQ(ReceivedUpToEndMark(), C.Frames) << C.Bytes;
  }
  EXPECT_EQ(Value(1), 10);
  EXPECT_EQ(Value(3), 2);
}

TEST_F(ComPortTest, AFrameArrivingByteByByteIsTheSameFrame) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  WriteByteByByte("/#3F7;#1F3,5;");
  EXPECT_TRUE(PollUntil([&] { return Received().size() == 2; }));
  EXPECT_EQ(Received(), (TReceived{{"'#3F7;'", false}, {"'#1F3,5;'", true}}));
  EXPECT_EQ(Value(3), 7);
  EXPECT_EQ(Value(1), 3.5);
}

TEST_F(ComPortTest, ChannelFilterAppliesToReceivedFrames) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  ExpectFilteredReceive(*Port, [&](const std::string &Bytes) { Pty.Write(Bytes); });
}

TEST_F(ComPortTest, SendsFramesUnchanged) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  Port->Send("#2F5;");
  Port->Send("#25STest;");
  EXPECT_EQ(Pty.Read(14), "#2F5;#25STest;");
}

TEST_F(ComPortTest, UnpluggedDeviceFailsAndIsDisconnected) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  EXPECT_FALSE(Port->CheckFailed());
  Pty.CloseMaster();
  ASSERT_TRUE(PollUntil([&] { return Port->CheckFailed(); }));
  EXPECT_TRUE(TPMPort::CheckAll());
  EXPECT_FALSE(Port->Connected);
  EXPECT_EQ(F.Notify.ConnLost, 1);
  Port->Send("#1F1;"); // after the disconnect: does nothing
}

// A frame cut short by an error or a stop is dropped, never applied as it stands.
TEST_F(ComPortTest, HalfAFrameIsNeverApplied) {
  for (bool Unplug : {true, false}) {
    TPtyPair Line;
    Port->SetPort(Line.SlavePath);
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
    ClearTerm();
    std::size_t Before = Chars().size();
    Line.Write("#1F12");
    ASSERT_TRUE(PollUntil([&] { return Chars().size() == Before + 5; }));
    if (Unplug) {
      Line.CloseMaster();
      ASSERT_TRUE(PollUntil([&] { return Port->CheckFailed(); }));
    }
    Port->Disconnect();
    EXPECT_TRUE(Received().empty()) << (Unplug ? "unplugged" : "stopped");
    EXPECT_EQ(Value(1), 0);
  }
}

TEST_F(ComPortTest, DisconnectWhileSendingLeavesNothingBehind) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndStart(*Port));
  ExpectDisconnectWhileSending(*Port, [&] { return !Pty.Read(5, std::chrono::milliseconds(50)).empty(); });
}

TEST_F(ComPortTest, ADeviceThatDoesNotOpenLeavesThePortUnconnected) {
  Port->SetPort("/dev/pelmora-no-such-device");
  TPMPort::ConnectAll();
  EXPECT_FALSE(Port->Connected);
  EXPECT_EQ(F.Notify.ConnLost, 1);
  auto *Row = static_cast<TRecordingRow *>(Port->PortBox.get());
  EXPECT_EQ(Row->Indicators, std::vector<bool>{false});
  Port->Start(); // the failed attempt left no thread to start
}

// The whole run: the hub connects and starts the port, frames go both ways,
// and pulling the device ends the run at the next supervision tick.
TEST_F(ComPortTest, ARunOverTheLineEndsWhenTheDeviceIsPulled) {
  F.Hub.Connect();
  ASSERT_TRUE(F.Hub.Connected);
  EXPECT_TRUE(F.Hub.Send(2, "#2F5;"));
  EXPECT_EQ(Pty.Read(5), "#2F5;");
  Pty.Write("#1F10;" + EndMark);
  ReceivedUpToEndMark();
  EXPECT_EQ(Value(1), 10);
  Pty.CloseMaster();
  ASSERT_TRUE(PollUntil([&] { return Port->CheckFailed(); }));
  F.Hub.FastTick();
  EXPECT_FALSE(Port->Connected);
  EXPECT_FALSE(F.Hub.Connected);
  EXPECT_EQ(F.Notify.ConnLost, 1);
}

// The numbers of the frames "#1F<n>;" that Bytes is made of, in order; -1
// for anything that is not such a frame.
std::vector<int> FrameNumbers(std::string_view Bytes) {
  std::vector<int> Numbers;
  while (!Bytes.empty()) {
    const std::size_t End = Bytes.find(';');
    const std::string_view Frame = Bytes.substr(0, End);
    int N = -1;
    if (End != std::string_view::npos && Frame.starts_with("#1F") && Frame.size() > 3 &&
        Frame.find_first_not_of("0123456789", 3) == std::string_view::npos)
      N = std::stoi(std::string(Frame.substr(3)));
    Numbers.push_back(N);
    Bytes.remove_prefix(End == std::string_view::npos ? Bytes.size() : End + 1);
  }
  return Numbers;
}

// A device that stops reading costs only its own port: the UDP peer gets
// every frame of a burst far beyond what the line could take, the line's
// frames beyond its port's queue are lost and shown as send loss, and once
// the device reads again the line goes on with whole frames in order.
TEST_F(ComPortTest, ALineThatTakesNothingHoldsUpOnlyItsOwnPort) {
  TUdpPeer Peer;
  int OwnPort = 0;
  NewLoopbackPort(Peer, OwnPort);
  F.Hub.Connect();
  ASSERT_TRUE(F.Hub.Connected);
  ASSERT_TRUE(Port->Connected);
  const std::size_t Stuffed = Pty.StopReading('x');
  ASSERT_GT(Stuffed, 0u);

  constexpr int Frames = 300;
  auto Arrived = std::async(std::launch::async, [&] {
    std::set<std::string> Got;
    const auto End = std::chrono::steady_clock::now() + LoadedMachineCap;
    while (Got.size() < Frames && std::chrono::steady_clock::now() < End)
      if (auto D = Peer.Receive(std::chrono::milliseconds(100)))
        Got.insert(*D);
    return Got.size();
  });
  for (int I = 1; I <= Frames; ++I) {
    F.Hub.Send(1, "#1F" + std::to_string(I) + ";");
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // a panel's pace, not a wait
  }
  EXPECT_EQ(Arrived.get(), std::size_t(Frames)) << "the UDP peer lost frames to the stalled line";
  EXPECT_GT(F.Notify.SendLoss, 0) << "the stalled line's loss is shown";

  F.Hub.Send(1, "#1F0;");
  const std::string Line = Pty.ReadUntil("#1F0;");
  ASSERT_TRUE(Line.ends_with("#1F0;")) << "the line did not go on";
  ASSERT_GT(Line.size(), Stuffed);
  EXPECT_EQ(Line.substr(0, Stuffed), std::string(Stuffed, 'x'));
  std::vector<int> Numbers = FrameNumbers(std::string_view(Line).substr(Stuffed));
  ASSERT_EQ(Numbers.back(), 0);
  Numbers.pop_back();
  for (std::size_t I = 0; I < Numbers.size(); ++I)
    EXPECT_GT(Numbers[I], I == 0 ? 0 : Numbers[I - 1]) << "whole frames in order, at " << I;
}

TEST(ComPort, DefaultsAndDescription) {
  HubFixture F;
  TComPort *Port = TComPort::NewPort();
  EXPECT_EQ(Port->GetPort(), DefaultSerialPort());
  EXPECT_EQ(Port->GetBaudrate(), 115200);
  EXPECT_EQ(Port->GetDatabits(), 8);
  EXPECT_EQ(Port->GetParity(), 'N');
  EXPECT_EQ(Port->GetStopbits(), 0);
  Port->SetPort("COM5");
  EXPECT_EQ(Port->GetDescription(), "COM5 | 115200");
  Port->SetPort("/dev/ttyUSB0");
  Port->SetBaudrate(14400);
  EXPECT_EQ(Port->GetDescription(), "/dev/ttyUSB0 | 14400");
}

// A file's parity is read by its first character: one of the five parity
// letters sets the parity, anything else (an empty text, a blank, a letter that
// names no parity, a character of several bytes) leaves it as it was. What is
// written back is that letter alone, which reads back the same.
TEST(ComPort, ParityReadsOnlyItsLettersAndWritesOneOfThem) {
  HubFixture F;
  TComPort *Port = TComPort::NewPort();
  const struct {
    const char *Text;
    char Parity; // after the text, starting from 'O'
  } Cases[] = {
      {"Even", 'E'}, {"N", 'N'}, {"Mark", 'M'}, {"S", 'S'}, {"O", 'O'},
      {"", 'O'},     {" lead", 'O'}, {"\xC3\x84xyz", 'O'}, {"e", 'O'}, {"x", 'O'},
  };
  for (const auto &C : Cases) {
    Port->SetParity('O');
    Port->SetParityText(C.Text);
    EXPECT_EQ(Port->GetParity(), C.Parity) << '"' << C.Text << '"';
    const std::string Written = Port->GetParityText();
    EXPECT_EQ(Written, std::string(1, C.Parity));
    Port->SetParity('N');
    Port->SetParityText(Written);
    EXPECT_EQ(Port->GetParity(), C.Parity) << "read back from \"" << Written << '"';
  }
}

} // namespace
