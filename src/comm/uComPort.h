#pragma once
// `TComPort`: the port kind for a serial line, with its receive thread, and
// the scan for the serial devices of the system.

#include "uFrameAssembler.h"
#include "uPMPorts.h"
#include "uPortThread.h"
#include "uSerialDevice.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TComPort;

// The device a new serial port starts with: the first one the device scan finds
// under SysRoot, or the usual name of a USB serial adapter when it finds none.
std::string DefaultSerialPort(const std::string &SysRoot = "/sys/class/tty/", const std::string &DevRoot = "/dev/");

// The receive loop of one connected serial port: waits for bytes outside the
// port's lock, reads them under it, and cuts them into frames for the hub.
class TComThread {
public:
  explicit TComThread(TComPort &Port);

  // Makes the thread, held until Start; false when the system made none.
  TThreadMade Create() { return Thread.Create(); }
  void Start() { Thread.Start(); }
  void Stop() { Thread.Stop(); }
  // Error code of the last receive (TSerialDevice's codes).
  int LastError() const;

private:
  void Execute();
  bool ReadOnce(char *Buffer, std::size_t Size, std::size_t &Got);

  TComPort &Port;
  TFrameAssembler Assembler{TFrameAssembler::TMode::Stream};
  TPortThread Thread;
};

// The sending side of one connected serial port: frames wait in the port's
// own queue and go to the line on this thread, so a line that takes nothing
// holds up only this port, never the run's transmit thread and the other
// ports behind it.
class TComWriter {
public:
  explicit TComWriter(TComPort &Port);

  // Makes the thread, held until Start; false when the system made none.
  TThreadMade Create() { return Thread.Create(); }
  void Start() { Thread.Start(); }
  void Stop() { Thread.Stop(); }
  // Transmit thread: queues a frame without waiting.
  void Enqueue(const std::string &Frame);

private:
  void Execute();
  void Write(std::string_view Frame);

  TComPort &Port;
  TPortSendQueue Queue;
  TPortThread Thread;
};

class TComPort : public TPMPort {
public:
  static constexpr const char *SetName = "PMCOMPORT";
  // The rates the ports page offers; any other may be typed.
  static constexpr std::array<int, 15> OfferedBaudrates{300,   600,   1200,  2400,   4800,   7200,   9600,  14400,
                                                        19200, 38400, 57600, 115200, 230400, 460800, 921600};

  TComPort();
  ~TComPort() override;

  // A new serial port with the defaults (add-port button, start-up, save set).
  static TComPort *NewPort();
  // The serial devices found, at most 100, or the single entry "-" for none.
  static void ListPorts(std::vector<std::string> &List, const std::string &SysRoot = "/sys/class/tty/",
                        const std::string &DevRoot = "/dev/");

  void Connect() override;
  void Disconnect() override;
  void Start() override;
  bool CheckFailed() override;
  void Send(const std::string &Frame) override;
  std::string GetDescription() const override;

  // The settings of the set "PMCOMPORT"; the ports page and the save set use them.
  const std::string &GetPort() const { return Port; }
  void SetPort(const std::string &Value) { Port = Value; }
  int GetBaudrate() const { return Baudrate; }
  void SetBaudrate(int Value) { Baudrate = Value; }
  int GetDatabits() const { return Databits; }
  void SetDatabits(int Value) { Databits = Value; }
  char GetParity() const { return Parity; }
  void SetParity(char Value) { Parity = Value; }
  // The file form of the parity: its one upper-case letter; reading takes the
  // first character when it is one of the parity letters N, E, O, M, S in
  // either case, and any other text leaves the parity as it was.
  std::string GetParityText() const { return std::string(1, Parity); }
  void SetParityText(const std::string &Value);
  int GetStopbits() const { return Stopbits; }
  void SetStopbits(int Value) { Stopbits = Value; }

private:
  friend class TComThread;
  friend class TComWriter;

  // Opens and sets up the device; false, with the fault noted, when it cannot.
  bool OpenLine();

  std::string Port = DefaultSerialPort();
  int Baudrate = 115200;
  int Databits = 8;
  char Parity = 'N';
  int Stopbits = 0;

  // The reader and the writer share the device; Lock keeps their calls on it
  // apart, and neither waits for the line while holding it.
  TSerialDevice Serial;
  std::mutex Lock;
  std::unique_ptr<TComThread> Thread;
  // Guards the writer against a Send on the transmit thread while Disconnect frees it.
  std::mutex WriterLock;
  std::unique_ptr<TComWriter> Writer;
};

// Serial devices found under SysRoot (the kernel's tty class), as DevRoot + name,
// comma-separated. The roots are parameters so that a test can hand in a fake tree.
std::string GetSerialPortNames(const std::string &SysRoot = "/sys/class/tty/",
                               const std::string &DevRoot = "/dev/");
