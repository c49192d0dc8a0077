#pragma once
// `TURLPort`: the port kind that talks to a device over HTTP. Connecting sends
// one GET; during a run every frame becomes one POST whose answer is scanned
// for frames. A request thread works off the port's queue; a watchdog ends a
// request that outlasts the port's time-out.

#include "uBuffer.h"
#include "uFrameAssembler.h"
#include "uHTTPClient.h"
#include "uPMPorts.h"
#include "uPortThread.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// Ends the request it was armed for once its deadline passed; never touches a
// later request.
class TTimeoutThread {
public:
  explicit TTimeoutThread(THTTPClient &Http);
  // Makes the watchdog and lets it run; false when the system made no thread.
  TThreadMade Create();
  void Stop() { Thread.Stop(); }

  // Returns the ticket that the armed request must carry; Ms <= 0 arms nothing.
  std::uint64_t Arm(int Ms);
  void Disarm();

private:
  void Execute();
  // The wait before the next look: at most 100 ms, less when the deadline is near.
  std::chrono::milliseconds NextLook();

  THTTPClient &Http;
  std::mutex Lock;
  bool Armed = false;
  std::int64_t Deadline = 0; // on the program's 64-bit tick, in ms
  std::uint64_t Ticket = 0;
  TPortThread Thread;
};

class TURLPort;

// The request loop of one connected URL port.
class TURLThread {
public:
  TURLThread(TURLPort &Port, std::string Url, int Timeout);

  // Makes the thread, held until Start; false when the system made none.
  TThreadMade Create() { return Thread.Create(); }
  void Start() { Thread.Start(); }
  // Asks the loop to end and ends a request under way at once.
  void Terminate();
  void Stop() { Thread.Stop(); }
  void Enqueue(const std::string &Frame);

  THTTPClient Http;
  TPortSendQueue Queue;
  TTimeoutThread *Watchdog = nullptr;

private:
  void Execute();
  void Post(const std::string &Frame);

  TURLPort &Port;
  const std::string Url;
  const int Timeout;
  TFrameAssembler Assembler{TFrameAssembler::TMode::Datagram};
  TPortThread Thread;
};

class TURLPort : public TPMPort {
public:
  static constexpr const char *SetName = "PMURLPORT";
  static constexpr int ConnectTimeoutMs = 1000;

  TURLPort();
  ~TURLPort() override;

  static TURLPort *NewPort();

  void Connect() override;
  void Disconnect() override;
  void Start() override;
  void Send(const std::string &Frame) override;
  std::string GetDescription() const override;
  bool RequestsChanged(TPortFault &Now) override;

  // The settings of the set "PMURLPORT". The password is stored under the key
  // "passwort" as the file format has it, and never traced.
  const std::string &GetUrl() const { return Url; }
  void SetUrl(const std::string &Value) { Url = Value; }
  // In milliseconds; 0 is no time-out, and so is anything below, which is kept as 0.
  int GetTimeout() const { return Timeout; }
  void SetTimeout(int Value) { Timeout = std::max(Value, 0); }
  const std::string &GetUsername() const { return Username; }
  void SetUsername(const std::string &Value) { Username = Value; }
  const std::string &GetPassword() const { return Password; }
  void SetPassword(const std::string &Value) { Password = Value; }

private:
  friend class TURLThread;

  // The probing GET of a connect; true when any answer came in time, else
  // false with the fault noted.
  bool Probe();
  // The request thread: how the last request of the run fared.
  void NoteRequest(TPortFault Result);

  std::string Url;
  int Timeout = 60000;
  std::string Username;
  std::string Password;

  // Guards the thread objects against a Send on the transmit thread while
  // Disconnect frees them.
  std::mutex ThreadLock;
  std::unique_ptr<TURLThread> URLThread;
  std::unique_ptr<TTimeoutThread> TimeoutThread;

  // How the requests of the run fare, as the request thread last found, and
  // whether that changed since the GUI thread looked.
  std::mutex RequestLock;
  TPortFault RequestFault;
  bool RequestNews = false;
};
