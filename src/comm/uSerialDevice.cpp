#include "uSerialDevice.h"

// termios2 lives in the kernel's own header, which clashes with <termios.h>;
// so this file uses the kernel's structures only.
#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <utility>

namespace {

// A pulled USB adapter or a closed pseudo-terminal shows as one of these.
bool IsVanishedError(int Error) { return Error == EIO || Error == ENXIO || Error == ENODEV; }

// Rates with their own constant keep it; drivers know those best. The rest go as BOTHER.
unsigned RateConstant(int Baudrate) {
  static constexpr std::array<std::pair<int, unsigned>, 22> Rates{{
      {50, B50},       {75, B75},         {110, B110},       {134, B134},
      {150, B150},     {200, B200},       {300, B300},       {600, B600},
      {1200, B1200},   {1800, B1800},     {2400, B2400},     {4800, B4800},
      {9600, B9600},   {19200, B19200},   {38400, B38400},   {57600, B57600},
      {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
      {576000, B576000}, {921600, B921600},
  }};
  for (auto [Rate, Constant] : Rates)
    if (Rate == Baudrate)
      return Constant;
  return BOTHER;
}

bool DatabitsFlag(int Databits, unsigned &Flag) {
  switch (Databits) {
  case 5: Flag = CS5; return true;
  case 6: Flag = CS6; return true;
  case 7: Flag = CS7; return true;
  case 8: Flag = CS8; return true;
  default: return false;
  }
}

unsigned ParityFlags(char Parity) {
  switch (Parity) {
  case 'E': return PARENB;
  case 'O': return PARENB | PARODD;
  case 'M': return PARENB | PARODD | CMSPAR; // sticky parity bit set
  case 'S': return PARENB | CMSPAR;          // sticky parity bit clear
  default: return 0;
  }
}

// The raw mode that cfmakeraw gives, on the kernel's structure.
void MakeRaw(termios2 &T) {
  T.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  T.c_oflag &= ~OPOST;
  T.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  T.c_cc[VMIN] = 0;
  T.c_cc[VTIME] = 0;
}

} // namespace

bool TSerialDevice::LineFlags(int Databits, char Parity, int StopBits, unsigned &Cflag) {
  unsigned SizeFlag = 0;
  if (!DatabitsFlag(Databits, SizeFlag))
    return false;
  Cflag = SizeFlag | ParityFlags(Parity) | (StopBits != 0 ? CSTOPB : 0u);
  return true;
}

std::string TSerialDevice::DevicePath(const std::string &Name) {
  if (Name.size() > 3 && Name.compare(0, 3, "COM") == 0) {
    int N = 0;
    auto [End, Ec] = std::from_chars(Name.data() + 3, Name.data() + Name.size(), N);
    if (Ec == std::errc() && End == Name.data() + Name.size() && N >= 1)
      return "/dev/ttyS" + std::to_string(N - 1);
  }
  return Name;
}

TSerialDevice::TUartProbe TSerialDevice::ProbeUart(const std::string &Path) {
  int Fd = ::open(Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0)
    return TUartProbe::CannotOpen;
  serial_struct Info{};
  bool NoUart = ::ioctl(Fd, TIOCGSERIAL, &Info) == 0 && Info.type == PORT_UNKNOWN;
  ::close(Fd);
  return NoUart ? TUartProbe::NoUart : TUartProbe::Present;
}

void TSerialDevice::SetError(int Error) {
  if (IsVanishedError(Error)) {
    Error = ErrDeviceFailed;
    DeviceFailed.store(true, std::memory_order_relaxed);
  }
  LastErr.store(Error, std::memory_order_relaxed);
}

bool TSerialDevice::Open(const std::string &Name) {
  Close();
  DeviceFailed.store(false, std::memory_order_relaxed);
  Fd = ::open(DevicePath(Name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    // A missing device is no failure of a running line, only a failed open.
    LastErr.store(errno, std::memory_order_relaxed);
    return false;
  }
  LastErr.store(ErrNone, std::memory_order_relaxed);
  return true;
}

bool TSerialDevice::Configure(int Baudrate, int Databits, char Parity, int StopBits) {
  unsigned LineBits = 0;
  if (!IsOpen() || Baudrate <= 0 || !LineFlags(Databits, Parity, StopBits, LineBits)) {
    LastErr.store(IsOpen() ? EINVAL : EBADF, std::memory_order_relaxed);
    return false;
  }
  termios2 T{};
  if (::ioctl(Fd, TCGETS2, &T) != 0) {
    SetError(errno);
    return false;
  }
  MakeRaw(T);
  unsigned Rate = RateConstant(Baudrate);
  T.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  T.c_cflag |= Rate | (Rate << IBSHIFT) | LineBits | CLOCAL | CREAD;
  T.c_ispeed = T.c_ospeed = static_cast<speed_t>(Baudrate);
  if (::ioctl(Fd, TCSETS2, &T) != 0) {
    SetError(errno);
    return false;
  }
  ::ioctl(Fd, TCFLSH, TCIOFLUSH); // bytes from before the run are no frames of it
  LastErr.store(ErrNone, std::memory_order_relaxed);
  return true;
}

void TSerialDevice::Close() {
  if (Fd >= 0)
    ::close(Fd);
  Fd = -1;
}

bool TSerialDevice::WaitReadable(int TimeoutMs) {
  pollfd P{Fd, POLLIN, 0};
  int N = ::poll(&P, 1, TimeoutMs);
  if (N < 0) {
    SetError(errno == EINTR ? ErrTimeout : errno);
    return false;
  }
  if (N == 0) {
    SetError(ErrTimeout);
    return false;
  }
  if ((P.revents & POLLIN) != 0)
    return true;  // read what is left before the hang-up counts
  SetError((P.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ? EIO : ErrTimeout);
  return false;
}

std::size_t TSerialDevice::ReadAvailable(char *Buffer, std::size_t Size) {
  ssize_t N = ::read(Fd, Buffer, Size);
  if (N > 0) {
    SetError(ErrNone);
    return static_cast<std::size_t>(N);
  }
  if (N == 0)
    SetError(EIO); // end of file on a line that polled readable: the device went away
  else
    SetError(errno == EAGAIN || errno == EINTR ? ErrTimeout : errno);
  return 0;
}

bool TSerialDevice::WriteAvailable(std::string_view &Data) {
  while (!Data.empty()) {
    ssize_t N = ::write(Fd, Data.data(), Data.size());
    if (N > 0) {
      Data.remove_prefix(static_cast<std::size_t>(N));
      continue;
    }
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0 && errno != EAGAIN) {
      if (IsVanishedError(errno))
        DeviceFailed.store(true, std::memory_order_relaxed);
      return false;
    }
    return true; // the line is full for now
  }
  return true;
}

// The reader's error state stays as it is: a full line is no receive error.
bool TSerialDevice::AwaitRoom(int TimeoutMs) {
  pollfd P{Fd, POLLOUT, 0};
  if (::poll(&P, 1, TimeoutMs) <= 0)
    return true; // no room yet, or a signal: look again
  return (P.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}
