#pragma once
// The serial port kind and the scan for the serial devices of the system.

#include <string>
#include <vector>

// Serial devices found under SysRoot (the kernel's tty class), as DevRoot + name,
// comma-separated. The roots are parameters so that a test can hand in a fake tree.
std::string GetSerialPortNames(const std::string &SysRoot = "/sys/class/tty/",
                               const std::string &DevRoot = "/dev/");
