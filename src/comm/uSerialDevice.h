#pragma once
// A raw serial line on a /dev device: opened non-blocking, configured through
// termios2 so that rates without a Bnnn constant (7200, 14400) work as well.
// The serial port's reader and sender share one of these under the port's lock.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

class TSerialDevice {
public:
  static constexpr int ErrNone = 0;
  static constexpr int ErrTimeout = 9997;  // the wait passed without a byte
  static constexpr int ErrDeviceFailed = 5; // input/output error: the device is gone

  TSerialDevice() = default;
  TSerialDevice(const TSerialDevice &) = delete;
  TSerialDevice &operator=(const TSerialDevice &) = delete;
  ~TSerialDevice() { Close(); }

  // "COMn" names /dev/ttyS(n-1); every other name is used as a path unchanged.
  static std::string DevicePath(const std::string &Name);

  // What an 8250-type device node says about its UART: the kernel makes these
  // nodes whether or not a chip answers behind them.
  enum class TUartProbe { CannotOpen, NoUart, Present };
  static TUartProbe ProbeUart(const std::string &Path);

  // The c_cflag bits for data bits, parity and stop bits; false for data bits
  // no line has. Separate so that it can be checked where no UART is at hand
  // (a pseudo-terminal always keeps 8 data bits and no parity).
  static bool LineFlags(int Databits, char Parity, int StopBits, unsigned &Cflag);

  bool Open(const std::string &Name);
  // Raw line (bytes pass untranslated), no software or hardware flow control.
  // Parity: N, E, O, M, S; another letter means none. StopBits is the stop-bit
  // code: 0 one stop bit, any other value two.
  bool Configure(int Baudrate, int Databits, char Parity, int StopBits);
  void Close();
  bool IsOpen() const { return Fd >= 0; }

  // Waits up to TimeoutMs for received bytes without taking anything from the
  // line, so the caller can wait outside its lock. False on time-out or failure.
  bool WaitReadable(int TimeoutMs);
  // Reads what is there without waiting; 0 when nothing was there or on failure.
  std::size_t ReadAvailable(char *Buffer, std::size_t Size);
  // Writes what the line takes now, without waiting, and removes it from
  // Data; false when the line failed, so the rest can never go.
  bool WriteAvailable(std::string_view &Data);
  // Waits up to TimeoutMs for room to write, also outside the caller's lock;
  // false when the line hung up or failed, so no room will ever come.
  bool AwaitRoom(int TimeoutMs);

  // Error code of the last wait or read: ErrNone, ErrTimeout, ErrDeviceFailed or errno.
  int LastError() const { return LastErr.load(std::memory_order_relaxed); }
  // Set once the device vanished (unplugged adapter, closed pseudo-terminal).
  bool Failed() const { return DeviceFailed.load(std::memory_order_relaxed); }

private:
  void SetError(int Error);

  int Fd = -1;
  std::atomic<int> LastErr{ErrNone};
  std::atomic<bool> DeviceFailed{false};
};
