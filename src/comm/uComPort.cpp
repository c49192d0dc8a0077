#include "uComPort.h"

#include "uSerialDevice.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> TtyEntries(const std::string &SysRoot) {
  std::vector<std::string> Names;
  std::error_code Ec;
  for (const auto &Entry : fs::directory_iterator(SysRoot, Ec))
    Names.push_back(Entry.path().filename().string());
  // The directory order is the file system's whim; a pick list reads best sorted.
  std::sort(Names.begin(), Names.end());
  return Names;
}

bool HasDriver(const std::string &SysRoot, const std::string &Name) {
  std::error_code Ec;
  return fs::is_directory(SysRoot + Name + "/device/driver", Ec);
}

// 8250 nodes exist for every possible legacy port; keep only those with a chip.
bool KeepDevice(const std::string &SysRoot, const std::string &DevRoot, const std::string &Name) {
  std::error_code Ec;
  if (!fs::is_symlink(SysRoot + Name + "/device", Ec))
    return true;
  fs::path Driver = fs::read_symlink(SysRoot + Name + "/device/driver", Ec);
  if (Ec || Driver.filename() != "serial8250")
    return true;
  return TSerialDevice::ProbeUart(DevRoot + Name) == TSerialDevice::TUartProbe::Present;
}

} // namespace

std::string GetSerialPortNames(const std::string &SysRoot, const std::string &DevRoot) {
  std::string Result;
  for (const auto &Name : TtyEntries(SysRoot)) {
    if (!HasDriver(SysRoot, Name) || !KeepDevice(SysRoot, DevRoot, Name))
      continue;
    if (!Result.empty())
      Result += ',';
    Result += DevRoot + Name;
  }
  return Result;
}
