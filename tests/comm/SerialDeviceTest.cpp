/*
 * Tests the serial device wrapper against a pseudo-terminal pair. The device opens and configures
 * the slave side as it would a real line, and the test acts as the far device through the master
 * side. Line settings are checked either by probing the slave descriptor or by decoding the flag
 * word that LineFlags builds. A refused call, a quiet line and a vanished device are told apart by
 * LastError together with Failed.
 */
#include "LineSettingsProbe.h"
#include "Sanitized.h"
#include "PtyPair.h"
#include "uSerialDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Collects up to Count bytes in 10 ms waits until the loaded-machine cap runs out, so a line that
// stays short returns what came instead of hanging; the caller compares the result with what was
// sent.
std::string ReadFor(TSerialDevice &Device, std::size_t Count) {
  std::string Got;
  auto End = std::chrono::steady_clock::now() + LoadedMachineCap;
  while (Got.size() < Count && std::chrono::steady_clock::now() < End) {
    // A wait that times out only loops again: the deadline alone ends the loop.
    if (!Device.WaitReadable(10))
      continue;
    char Buf[64];
    Got.append(Buf, Device.ReadAvailable(Buf, sizeof Buf));
  }
  return Got;
}

// COM with a positive number maps to ttyS one lower (COM1 to ttyS0, COM12 to ttyS11); COM0,
// lowercase, a missing number or trailing letters pass through unchanged.
TEST(SerialDevice, PortNamesMapToDevicePaths) {
  struct Case {
    const char *Name;
    const char *Path;
  } Cases[] = {
      {"COM1", "/dev/ttyS0"},       {"COM12", "/dev/ttyS11"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"COM0", "COM0"},             {"COMx", "COMx"},         {"COM", "COM"},
      {"COM2a", "COM2a"},           {"com1", "com1"},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(TSerialDevice::DevicePath(C.Name), C.Path) << C.Name;
}

TEST(SerialDevice, SetsEveryRateRawWithoutFlowControl) {
  TPtyPair Pty;
  ASSERT_TRUE(Pty.Ok());
  // Each rate runs with one and with two stop bits, and each round opens a fresh device on the
  // same slave; both directions must read back the rate as set.
  for (int Baud : {300, 7200, 9600, 14400, 115200, 921600, 250000}) {
    for (int Stop : {0, 2}) {
      TSerialDevice Device;
      ASSERT_TRUE(Device.Open(Pty.SlavePath));
      ASSERT_TRUE(Device.Configure(Baud, 8, 'N', Stop)) << Baud;
      TLineSettings S = ProbeLineSettings(Pty.SlaveFd());
      EXPECT_EQ(S.OutSpeed, static_cast<unsigned>(Baud));
      EXPECT_EQ(S.InSpeed, static_cast<unsigned>(Baud));
      EXPECT_EQ(S.TwoStopBits, Stop != 0) << Baud;
      EXPECT_FALSE(S.FlowControl);
      EXPECT_TRUE(S.Raw);
    }
  }
}

TEST(SerialDevice, DataBitsParityAndStopBitsBecomeLineFlags) {
  struct Case {
    int Databits;
    char Parity;
    int Stop;
  } Cases[] = {{8, 'N', 0}, {7, 'E', 0}, {7, 'O', 2}, {8, 'M', 0}, {8, 'S', 2}, {5, 'N', 0}};
  // LineFlags and DecodeLineFlags must round-trip data bits, parity letter and stop bits; nine
  // data bits make LineFlags return false.
  for (const auto &C : Cases) {
    unsigned Cflag = 0;
    ASSERT_TRUE(TSerialDevice::LineFlags(C.Databits, C.Parity, C.Stop, Cflag));
    TLineSettings S = DecodeLineFlags(Cflag);
    EXPECT_EQ(S.Databits, C.Databits);
    EXPECT_EQ(S.Parity, C.Parity);
    EXPECT_EQ(S.TwoStopBits, C.Stop != 0);
  }
  unsigned Cflag = 0;
  EXPECT_FALSE(TSerialDevice::LineFlags(9, 'N', 0, Cflag));
}

// Configuring before Open, with nine data bits, or with a zero or negative rate is refused and
// leaves an error, yet Failed stays false because the device is still there.
TEST(SerialDevice, RefusesWhatNoLineCanDo) {
  TPtyPair Pty;
  ASSERT_TRUE(Pty.Ok());
  TSerialDevice Device;
  EXPECT_FALSE(Device.Configure(9600, 8, 'N', 0)) << "not open";
  ASSERT_TRUE(Device.Open(Pty.SlavePath));
  EXPECT_FALSE(Device.Configure(9600, 9, 'N', 0));
  EXPECT_FALSE(Device.Configure(0, 8, 'N', 0));
  EXPECT_FALSE(Device.Configure(-9600, 8, 'N', 0));
  EXPECT_NE(Device.LastError(), TSerialDevice::ErrNone);
  EXPECT_FALSE(Device.Failed());
}

// A path that cannot be opened also leaves an error without Failed, so a missing device is not
// taken for one that vanished.
TEST(SerialDevice, MissingDeviceFailsToOpenWithoutCountingAsVanished) {
  TSerialDevice Device;
  EXPECT_FALSE(Device.Open("/dev/pelmora-no-such-device"));
  EXPECT_FALSE(Device.IsOpen());
  EXPECT_NE(Device.LastError(), TSerialDevice::ErrNone);
  EXPECT_FALSE(Device.Failed());
}

// A device opened on a fresh pseudo-terminal.
class OpenLine : public ::testing::Test {
protected:
  TPtyPair Pty;
  TSerialDevice Device;
};

// Raw mode must pass CR, LF, tab and a control byte unchanged; WriteAvailable consumes what it
// wrote from the view it is given, so an empty Rest means everything went out.
TEST_F(OpenLine, CarriesBytesUnchangedBothWays) {
  ASSERT_TRUE(Pty.Ok());
  ASSERT_TRUE(Device.Open(Pty.SlavePath));
  ASSERT_TRUE(Device.Configure(115200, 8, 'N', 0));
  const std::string Bytes = "#1F10;\r\n\t/#3F1;\x01";
  Pty.Write(Bytes);
  EXPECT_EQ(ReadFor(Device, Bytes.size()), Bytes);
  std::string_view Rest = "#2F3,5;\n";
  ASSERT_TRUE(Device.WriteAvailable(Rest));
  EXPECT_TRUE(Rest.empty());
  EXPECT_EQ(Pty.Read(8), "#2F3,5;\n");
}

// Ten quiet milliseconds give ErrTimeout, which does not count as a failure.
TEST_F(OpenLine, QuietLineIsATimeOut) {
  ASSERT_TRUE(Pty.Ok());
  ASSERT_TRUE(Device.Open(Pty.SlavePath));
  ASSERT_TRUE(Device.Configure(9600, 8, 'N', 0));
  EXPECT_FALSE(Device.WaitReadable(10));
  EXPECT_EQ(Device.LastError(), TSerialDevice::ErrTimeout);
  EXPECT_FALSE(Device.Failed());
}

// Closing the master stands for unplugging; the hang-up only shows on a wait or read, hence up to
// 500 rounds of 10 ms until Failed turns true.
TEST_F(OpenLine, UnpluggedDeviceIsAnInputOutputError) {
  ASSERT_TRUE(Pty.Ok());
  ASSERT_TRUE(Device.Open(Pty.SlavePath));
  ASSERT_TRUE(Device.Configure(9600, 8, 'N', 0));
  Pty.CloseMaster();
  for (int I = 0; I < 500 && !Device.Failed(); ++I) {
    char Buf[16];
    if (Device.WaitReadable(10))
      Device.ReadAvailable(Buf, sizeof Buf);
  }
  EXPECT_TRUE(Device.Failed());
  EXPECT_EQ(Device.LastError(), TSerialDevice::ErrDeviceFailed);
}

} // namespace
