#include "uURLPort.h"

#include "uCommHooks.h"
#include "uStrUtil.h"
#include "uTrace.h"
#include "uVirtualTickCount64.h"

#include <algorithm>

namespace {

constexpr auto WatchStep = std::chrono::milliseconds(100);
constexpr auto QueuePoll = std::chrono::milliseconds(10);

std::string TrimControls(const std::string &S) {
  auto Keep = [](char C) { return static_cast<unsigned char>(C) > ' '; };
  auto First = std::find_if(S.begin(), S.end(), Keep);
  auto Last = std::find_if(S.rbegin(), S.rend(), Keep).base();
  return First < Last ? std::string(First, Last) : std::string();
}

} // namespace

TTimeoutThread::TTimeoutThread(THTTPClient &Http) : Http(Http), Thread([this] { Execute(); }) {}

TThreadMade TTimeoutThread::Create() {
  const TThreadMade Made = Thread.Create();
  if (Made)
    Thread.Start();
  return Made;
}

// A time-out of 0 or below is none: the request is not watched at all.
std::uint64_t TTimeoutThread::Arm(int Ms) {
  std::lock_guard L(Lock);
  Deadline = TickCounter.GetTickCount64() + Ms;
  Armed = Ms > 0;
  return ++Ticket;
}

void TTimeoutThread::Disarm() {
  std::lock_guard L(Lock);
  Armed = false;
}

std::chrono::milliseconds TTimeoutThread::NextLook() {
  std::uint64_t Expired = 0;
  std::chrono::milliseconds Wait = WatchStep;
  {
    std::lock_guard L(Lock);
    std::int64_t Now = TickCounter.GetTickCount64();
    if (Armed && Now >= Deadline) {
      Armed = false;
      Expired = Ticket;
    } else if (Armed)
      Wait = std::min(Wait, std::chrono::milliseconds(Deadline - Now));
  }
  if (Expired != 0) {
    Trace("TIMEOUT!");
    Http.Abort(Expired);
    return std::chrono::milliseconds(0);
  }
  return Wait;
}

// Looks at the stop request on every step, so ending it never waits for a deadline.
void TTimeoutThread::Execute() {
  while (!Thread.Terminated())
    Thread.Pause(NextLook());
}

TURLThread::TURLThread(TURLPort &Port, std::string Url, int Timeout)
    : Port(Port), Url(std::move(Url)), Timeout(Timeout), Thread([this] { Execute(); }) {
  Http.SetCancelFlag(&Thread.TerminatedFlag());
}

void TURLThread::Terminate() {
  Thread.Terminate();
  Http.Wake();
}

void TURLThread::Enqueue(const std::string &Frame) {
  if (!Thread.Terminated())
    Queue.Add(Frame);
}

// Any answer is scanned for frames, whatever its status; an error status
// still tells that the device did not take the frame. A request the
// disconnect ended says nothing of the device.
void TURLThread::Post(const std::string &Frame) {
  Http.Clear();
  Http.SetBody(Frame);
  std::uint64_t Ticket = Watchdog->Arm(Timeout);
  bool Ok = Http.Perform("POST", Url, Ticket);
  Watchdog->Disarm();
  if (Thread.Terminated())
    return;
  if (!Ok)
    Port.NoteRequest({TPortFault::TKind::RequestFailed, Http.Failure()});
  else if (Http.Status() >= 400)
    Port.NoteRequest({TPortFault::TKind::ErrorStatus, std::to_string(Http.Status())});
  else
    Port.NoteRequest({});
  if (!Ok || Http.ResponseBody().empty())
    return;
  // The frames before the cut are whole and still count; the rest is lost.
  if (Http.AnswerCut())
    CommHooks.Notify->SetRecvLoss();
  Port.ReceiveBytes(Assembler, Http.ResponseBody());
  Assembler.EndDatagram();
}

void TURLThread::Execute() {
  while (!Thread.Terminated())
    if (Queue.WorkOff(Thread, QueuePoll, [this](const std::string &Frame) { Post(Frame); }) && Port.TerminalPort)
      CommHooks.Term->AddChar('|');
}

TURLPort::TURLPort() { CreatePortBox(); }

TURLPort::~TURLPort() { Disconnect(); }

TURLPort *TURLPort::NewPort() { return new TURLPort(); }

void TURLPort::Connect() {
  if (Connected) {
    Trace("URL: Verbindung ist bereits vorhanden");
    return;
  }
  Fault = {};
  {
    std::lock_guard L(RequestLock);
    RequestFault = {};
    RequestNews = false;
  }
  Url = TrimControls(Url);
  if (Url.empty()) {
    // Nothing to connect to: no thread is made, but the row says why.
    Fail(TPortFault::TKind::NoUrl);
    TPMPort::Connect();
    return;
  }
  {
    std::lock_guard L(ThreadLock);
    URLThread = std::make_unique<TURLThread>(*this, Url, Timeout);
    TimeoutThread = std::make_unique<TTimeoutThread>(URLThread->Http);
    URLThread->Watchdog = TimeoutThread.get();
  }
  // Without either thread the port could neither send nor end a request.
  Connected = Made(URLThread->Create()) && Made(TimeoutThread->Create()) && Probe();
  TPMPort::Connect();
}

bool TURLPort::Probe() {
  THTTPClient &Http = URLThread->Http;
  Http.SetCredentials(Username, Password);
  Http.Clear();
  Http.SetTimeout(ConnectTimeoutMs);
  std::uint64_t Ticket = TimeoutThread->Arm(ConnectTimeoutMs);
  const bool Answered = Http.Perform("GET", Url, Ticket);
  TimeoutThread->Disarm();
  Http.SetTimeout(Timeout);
  return Answered || Fail(TPortFault::TKind::NoAnswer, Http.Failure());
}

void TURLPort::Start() {
  if (URLThread)
    URLThread->Start();
}

// The request under way is ended at once rather than waited for; the request
// thread ends before the watchdog it arms, and both before they are freed.
void TURLPort::Disconnect() {
  if (!URLThread)
    return;
  Connected = false;
  URLThread->Terminate();
  URLThread->Stop();
  TimeoutThread->Stop();
  std::lock_guard L(ThreadLock);
  URLThread.reset();
  TimeoutThread.reset();
}

void TURLPort::Send(const std::string &Frame) {
  if (!Connected)
    return;
  std::lock_guard L(ThreadLock);
  if (URLThread)
    URLThread->Enqueue(Frame);
}

std::string TURLPort::GetDescription() const { return "URL " + Isolated(Url); }

// Only a change is news: a device that goes on failing, or answering, costs
// the row nothing.
void TURLPort::NoteRequest(TPortFault Result) {
  std::lock_guard L(RequestLock);
  if (Result.Kind == RequestFault.Kind && Result.Reason == RequestFault.Reason)
    return;
  RequestFault = std::move(Result);
  RequestNews = true;
}

bool TURLPort::RequestsChanged(TPortFault &Now) {
  std::lock_guard L(RequestLock);
  if (!RequestNews)
    return false;
  RequestNews = false;
  Now = RequestFault;
  return true;
}
