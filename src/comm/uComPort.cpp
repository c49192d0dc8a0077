#include "uComPort.h"

#include "uStrUtil.h"
#include "uTrace.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// ttyS2 before ttyS10: the stem, then the number at the end by value.
bool DeviceOrder(const std::string &A, const std::string &B) {
  auto Split = [](const std::string &S) {
    std::size_t Digits = S.find_last_not_of("0123456789") + 1;
    std::string Number = S.substr(Digits);
    Number.erase(0, std::min(Number.find_first_not_of('0'), Number.size()));
    return std::make_tuple(S.substr(0, Digits), Number.size(), Number, S);
  };
  return Split(A) < Split(B);
}

std::vector<std::string> TtyEntries(const std::string &SysRoot) {
  std::vector<std::string> Names;
  std::error_code Ec;
  for (const auto &Entry : fs::directory_iterator(SysRoot, Ec))
    Names.push_back(Entry.path().filename().string());
  // The directory order is the file system's whim; a pick list reads best sorted.
  std::sort(Names.begin(), Names.end(), DeviceOrder);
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

std::string DefaultSerialPort(const std::string &SysRoot, const std::string &DevRoot) {
  const std::string Names = GetSerialPortNames(SysRoot, DevRoot);
  return Names.empty() ? "/dev/ttyUSB0" : Names.substr(0, Names.find(','));
}

namespace {

// Devices that reset or power up on open get a moment before the line counts.
constexpr auto SettleTime = std::chrono::milliseconds(100);
// The reader's wait for bytes; also bounds how long a stop request waits.
constexpr int ReceiveWaitMs = 10;
// The writer's wait for room on a full line, which bounds a stop request's wait as well.
constexpr int RoomWaitMs = 10;
// The writer's wait for frames, cut short by each new one.
constexpr auto IdleWait = std::chrono::milliseconds(100);
constexpr std::size_t MaxListedPorts = 100;

} // namespace

TComThread::TComThread(TComPort &Port) : Port(Port), Thread([this] { Execute(); }) {}

int TComThread::LastError() const { return Port.Serial.LastError(); }

// Waits outside the lock, so a sender never waits for a quiet line.
bool TComThread::ReadOnce(char *Buffer, std::size_t Size, std::size_t &Got) {
  Got = 0;
  if (!Port.Serial.WaitReadable(ReceiveWaitMs))
    return Port.Serial.LastError() == TSerialDevice::ErrTimeout;
  std::lock_guard L(Port.Lock);
  Got = Port.Serial.ReadAvailable(Buffer, Size);
  return Got > 0 || Port.Serial.LastError() == TSerialDevice::ErrTimeout;
}

void TComThread::Execute() {
  char Buffer[256];
  while (!Thread.Terminated()) {
    std::size_t Got = 0;
    if (ReadOnce(Buffer, sizeof Buffer, Got)) {
      Port.ReceiveBytes(Assembler, std::string_view(Buffer, Got));
      continue;
    }
    // A receive error cuts the frame under way; it is dropped, never completed.
    // A vanished device keeps failing at once, so pace the retries.
    Assembler.Abort();
    Thread.Pause(std::chrono::milliseconds(ReceiveWaitMs));
  }
  Assembler.Abort();
}

TComWriter::TComWriter(TComPort &Port) : Port(Port), Thread([this] { Execute(); }) {}

void TComWriter::Enqueue(const std::string &Frame) {
  if (Thread.Terminated())
    return;
  Queue.Add(Frame);
  Thread.Wake();
}

void TComWriter::Execute() {
  while (!Thread.Terminated())
    Queue.WorkOff(Thread, IdleWait, [this](const std::string &Frame) { Write(Frame); });
}

// A frame goes whole, however long the line stays full; only a stop or a
// failed line cuts it. The wait for room is outside the lock, so the reader
// goes on meanwhile.
void TComWriter::Write(std::string_view Frame) {
  while (!Frame.empty() && !Thread.Terminated()) {
    bool Alive = false;
    {
      std::lock_guard L(Port.Lock);
      Alive = Port.Serial.WriteAvailable(Frame);
    }
    if (!Alive || (!Frame.empty() && !Port.Serial.AwaitRoom(RoomWaitMs)))
      return;
  }
}

TComPort::TComPort() { CreatePortBox(); }

TComPort::~TComPort() { Disconnect(); }

TComPort *TComPort::NewPort() { return new TComPort(); }

void TComPort::ListPorts(std::vector<std::string> &List, const std::string &SysRoot, const std::string &DevRoot) {
  List.clear();
  Trace("Available Ports:");
  std::string Names = GetSerialPortNames(SysRoot, DevRoot);
  if (Names.empty()) {
    List.push_back("-");
    return;
  }
  std::size_t From = 0;
  while (From <= Names.size() && List.size() < MaxListedPorts) {
    std::size_t Comma = std::min(Names.find(',', From), Names.size());
    List.push_back(Names.substr(From, Comma - From));
    From = Comma + 1;
  }
}

// Only a parity letter is taken, in either case ("e" and "Even" both mean E),
// and kept in upper case, the one form the port and the file know: a first
// byte of anything else (a blank, a character of several bytes) would be
// written back as a text that does not read back the same, or is no UTF-8.
void TComPort::SetParityText(const std::string &Value) {
  if (Value.empty())
    return;
  const char Letter = Value[0] >= 'a' && Value[0] <= 'z' ? char(Value[0] - 'a' + 'A') : Value[0];
  if (std::string_view("NEOMS").find(Letter) != std::string_view::npos)
    Parity = Letter;
}

void TComPort::Connect() {
  if (Connected) {
    Trace("ComPort: Verbindung ist bereits vorhanden");
    return;
  }
  Fault = {};
  Thread = std::make_unique<TComThread>(*this);
  {
    std::lock_guard L(WriterLock);
    Writer = std::make_unique<TComWriter>(*this);
  }
  Connected = Made(Thread->Create()) && Made(Writer->Create()) && OpenLine();
  Trace(Connected ? "ComPort: Verbindung erfolgreich" : "ComPort: Verbindung konnte nicht hergestellt werden");
  TPMPort::Connect();
}

bool TComPort::OpenLine() {
  const auto Reason = [this] { return std::system_category().message(Serial.LastError()); };
  if (!Serial.Open(Port))
    return Fail(TPortFault::TKind::DeviceNotOpened, Reason());
  if (!Serial.Configure(Baudrate, Databits, Parity, Stopbits))
    return Fail(TPortFault::TKind::LineNotSet, Reason());
  std::this_thread::sleep_for(SettleTime);
  return Serial.LastError() == TSerialDevice::ErrNone || Fail(TPortFault::TKind::DeviceNotOpened, Reason());
}

void TComPort::Start() {
  if (Thread)
    Thread->Start();
  if (Writer)
    Writer->Start();
}

// Both threads end before the device is closed: nothing touches a closed
// descriptor. A frame the writer had begun is cut off there.
void TComPort::Disconnect() {
  if (!Thread)
    return;
  Thread->Stop();
  Connected = false;
  Writer->Stop();
  Serial.Close();
  Thread.reset();
  std::lock_guard L(WriterLock);
  Writer.reset();
}

bool TComPort::CheckFailed() { return Serial.Failed(); }

void TComPort::Send(const std::string &Frame) {
  if (!Connected)
    return;
  std::lock_guard L(WriterLock);
  if (Writer)
    Writer->Enqueue(Frame);
}

std::string TComPort::GetDescription() const { return Isolated(Port) + " | " + std::to_string(Baudrate); }
