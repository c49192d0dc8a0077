#include "PortTestSupport.h"
#include "PtyPair.h"
#include "UdpPeer.h"
#include "uComPort.h"
#include "uStrUtil.h"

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

  // Sends Frame on channel 1 and waits until the hub handed it to the port;
  // true when the port's queue took it, false when it was lost there.
  bool SentAndTaken(const std::string &Frame) {
    const int Lost = F.Notify.SendLoss;
    const std::size_t Handed = SentFrames();
    if (!F.Hub.Send(1, Frame))
      return false;
    EXPECT_TRUE(PollUntil([&] { return SentFrames() > Handed; }, LoadedMachineCap)) << "never handed to the port";
    return F.Notify.SendLoss == Lost;
  }
  std::size_t SentFrames() {
    std::lock_guard L(F.Term.Lock);
    return F.Term.Sent.size();
  }

  TPtyPair Pty;
  TComPort *Port = nullptr; // owned by PortList, freed by the hub fixture
};

std::string NumberFrame(int N) { return "#1F" + std::to_string(N) + ";"; }

TEST_F(ComPortTest, CutsTheByteStreamIntoFrames) {
  const std::string Long = "#1S" + std::string(300, 'a');
  const TReceiveCase Cases[] = {
      {"#1F10;", {{"#1F10;", true}}},
      {"/#3F1;", {{"#3F1;", false}}},
      {"/x#3F2;", {{"#3F2;", true}}},
      {"#12F3#2F4;", {{"#2F4;", true}}},
      {Long + "#5F1;", {{"#5F1;", true}}},
      {"#7S\ta\r\nb\nc;", {{"#7Sa\rb\nc;", true}}},
      {"#1F10;#25STest;", {{"#1F10;", true}, {"#25STest;", false}}},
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
  EXPECT_EQ(Received(), (TReceived{{"#3F7;", false}, {"#1F3,5;", true}}));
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
  ASSERT_TRUE(Pty.HoldLine());

  // In batches that the peer's socket holds, each taken whole before the
  // next goes: a held line in the way would hold up the batch.
  constexpr int Frames = 300, Batch = 50;
  std::set<std::string> Got;
  for (int Last = Batch; Last <= Frames; Last += Batch) {
    for (int I = Last - Batch + 1; I <= Last; ++I)
      F.Hub.Send(1, NumberFrame(I));
    ASSERT_TRUE(PollUntil(
        [&] {
          while (auto D = Peer.Receive(std::chrono::milliseconds(0)))
            Got.insert(*D);
          return Got.size() == std::size_t(Last);
        },
        LoadedMachineCap))
        << "the UDP peer got " << Got.size() << " of the first " << Last << " frames";
  }
  EXPECT_GT(F.Notify.SendLoss, 0) << "the held line's loss is shown";

  // The device reads again; its port's queue is still full until the line
  // has taken what waits there, so the last frame goes until the queue takes it.
  ASSERT_TRUE(Pty.ReleaseLine());
  auto Line = std::async(std::launch::async, [&] { return Pty.ReadUntil(NumberFrame(0)); });
  EXPECT_TRUE(PollUntil([&] { return SentAndTaken(NumberFrame(0)); }, LoadedMachineCap))
      << "the port's queue never took a frame again";
  const std::string Held = Line.get();
  ASSERT_TRUE(Held.ends_with(NumberFrame(0))) << "the line did not go on; it held: " << Held;
  std::vector<int> Numbers = FrameNumbers(Held);
  Numbers.pop_back();
  ASSERT_FALSE(Numbers.empty()) << Held;
  for (std::size_t I = 0; I < Numbers.size(); ++I)
    EXPECT_GT(Numbers[I], I == 0 ? 0 : Numbers[I - 1]) << "whole frames in order, at " << I << " of: " << Held;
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
  EXPECT_EQ(Port->GetDescription(), Isolated("COM5") + " | 115200");
  Port->SetPort("/dev/ttyUSB0");
  Port->SetBaudrate(14400);
  EXPECT_EQ(Port->GetDescription(), Isolated("/dev/ttyUSB0") + " | 14400");
}

// A file's parity is read by its first character: one of the five parity
// letters, in either case ("e" and "Even" are both E), sets the parity;
// anything else (an empty text, a blank, a letter that names no parity, a
// character of several bytes) leaves it as it was. What is written back is
// that letter alone, in upper case, which reads back the same.
TEST(ComPort, ParityReadsOnlyItsLettersAndWritesOneOfThem) {
  HubFixture F;
  TComPort *Port = TComPort::NewPort();
  const struct {
    const char *Text;
    char Parity; // after the text, starting from 'O'
  } Cases[] = {
      {"Even", 'E'}, {"N", 'N'},     {"Mark", 'M'},          {"S", 'S'},    {"O", 'O'},
      {"e", 'E'},    {"even", 'E'},  {"n", 'N'},             {"mark", 'M'}, {"s", 'S'},
      {"", 'O'},     {" lead", 'O'}, {"\xC3\x84xyz", 'O'}, {"x", 'O'},    {"X", 'O'},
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
