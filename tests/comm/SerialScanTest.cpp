#include "PtyPair.h"
#include "uComPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fake tty class tree: each entry's device link and driver link, laid out
// as the kernel lays them out, next to a fake /dev.
class FakeTtyTree : public ::testing::Test {
protected:
  void SetUp() override {
    char Template[] = "/tmp/pelmora-tty-XXXXXX";
    ASSERT_NE(::mkdtemp(Template), nullptr);
    Root = Template;
    fs::create_directories(Root / "class/tty");
    fs::create_directories(Root / "dev");
  }
  void TearDown() override { fs::remove_all(Root); }

  std::string SysRoot() const { return (Root / "class/tty").string() + "/"; }
  std::string DevRoot() const { return (Root / "dev").string() + "/"; }

  // An entry whose device has the given driver; an empty driver means no driver link.
  void AddTty(const std::string &Name, const std::string &Driver) {
    fs::path Device = Root / "devices" / Name;
    fs::create_directories(Device);
    if (!Driver.empty()) {
      fs::create_directories(Root / "drivers" / Driver);
      fs::create_directory_symlink(Root / "drivers" / Driver, Device / "driver");
    }
    fs::create_directories(Root / "class/tty" / Name);
    fs::create_directory_symlink(Device, Root / "class/tty" / Name / "device");
  }
  void AddDevNode(const std::string &Name, const std::string &Target) {
    fs::create_symlink(Target, Root / "dev" / Name);
  }
  void AddDevFile(const std::string &Name) { std::ofstream(Root / "dev" / Name) << ""; }

  fs::path Root;
};

TEST_F(FakeTtyTree, KeepsDevicesWithADriverAndChecks8250Nodes) {
  AddTty("ttyUSB0", "ftdi_sio");  // other drivers are kept untested
  AddTty("ttyACM0", "cdc_acm");
  AddTty("tty1", "");              // virtual console: no driver
  fs::create_directories(Root / "class/tty/console"); // no device at all
  AddTty("ttyS0", "serial8250");  // no node in /dev: cannot be opened
  AddTty("ttyS1", "serial8250");  // opens, but is no serial line to ask
  AddDevFile("ttyS1");
  TPtyPair Pty;
  ASSERT_TRUE(Pty.Ok());
  AddTty("ttyS2", "serial8250");  // a tty that answers the query with a port type
  AddDevNode("ttyS2", Pty.SlavePath);

  std::string Dev = DevRoot();
  std::string Names = GetSerialPortNames(SysRoot(), Dev);
  EXPECT_EQ(Names, Dev + "ttyACM0," + Dev + "ttyS1," + Dev + "ttyS2," + Dev + "ttyUSB0");
}

TEST_F(FakeTtyTree, DevicesComeInNaturalOrder) {
  for (const char *Name : {"ttyUSB10", "ttyACM0", "ttyUSB2", "ttyUSB0", "ttyUSB"})
    AddTty(Name, "ftdi_sio");
  std::string Dev = DevRoot();
  EXPECT_EQ(GetSerialPortNames(SysRoot(), Dev),
            Dev + "ttyACM0," + Dev + "ttyUSB," + Dev + "ttyUSB0," + Dev + "ttyUSB2," + Dev + "ttyUSB10");
}

TEST_F(FakeTtyTree, NoDevicesGiveAnEmptyText) {
  AddTty("tty0", "");
  EXPECT_EQ(GetSerialPortNames(SysRoot(), DevRoot()), "");
  EXPECT_EQ(GetSerialPortNames((Root / "missing").string() + "/", DevRoot()), "");
}

TEST_F(FakeTtyTree, ListPortsGivesOneEntryPerDeviceOrADash) {
  std::vector<std::string> List{"stale"};
  TComPort::ListPorts(List, SysRoot(), DevRoot());
  EXPECT_EQ(List, std::vector<std::string>{"-"});
  for (int I = 0; I < 105; ++I)
    AddTty("ttyUSB" + std::to_string(1000 + I), "ftdi_sio");
  TComPort::ListPorts(List, SysRoot(), DevRoot());
  ASSERT_EQ(List.size(), 100u);
  EXPECT_EQ(List.front(), DevRoot() + "ttyUSB1000");
  EXPECT_EQ(List.back(), DevRoot() + "ttyUSB1099");
}

// A new port starts on a device that exists, not on a name of another system.
TEST_F(FakeTtyTree, ANewPortStartsOnTheFirstDeviceFoundOrTheUsualUsbName) {
  EXPECT_EQ(DefaultSerialPort(SysRoot(), DevRoot()), "/dev/ttyUSB0");
  AddTty("ttyUSB3", "ftdi_sio");
  AddTty("ttyACM1", "cdc_acm");
  EXPECT_EQ(DefaultSerialPort(SysRoot(), DevRoot()), DevRoot() + "ttyACM1");
}

} // namespace
