#include "uUDPPort.h"

#include "uCommHooks.h"
#include "uStrUtil.h"
#include "uTrace.h"

#include <cerrno>
#include <chrono>

namespace {

// The reader's wait for a datagram; also bounds how long a stop request waits.
constexpr int ReceiveWaitMs = 10;

} // namespace

TUDPThread::TUDPThread(TUDPPort &Port) : Port(Port), Thread([this] { Execute(); }) {}

void TUDPThread::ScanDatagram(const std::string &Datagram) {
  Port.ReceiveBytes(Assembler, Datagram);
  Assembler.EndDatagram();
  if (Port.TerminalPort)
    CommHooks.Term->AddChar('|');
}

// The reader needs no lock: the socket is closed only after the reader was
// joined, and a send may run beside a receive on the same socket.
void TUDPThread::Execute() {
  std::string Datagram;
  while (!Thread.Terminated()) {
    if (Port.Socket.Receive(Datagram, ReceiveWaitMs))
      ScanDatagram(Datagram);
    else if (Port.Socket.LastError() != ETIMEDOUT)
      Thread.Pause(std::chrono::milliseconds(ReceiveWaitMs)); // errors are retried, paced
  }
}

TUDPPort::TUDPPort() { CreatePortBox(); }

TUDPPort::~TUDPPort() { Disconnect(); }

TUDPPort *TUDPPort::NewPort() { return new TUDPPort(); }

void TUDPPort::GetLocalIPs(std::vector<std::string> &List) { List = TUDPSocket::LocalAddresses(); }

void TUDPPort::Connect() {
  if (Connected) {
    Trace("UDP: Verbindung ist bereits vorhanden");
    return;
  }
  Fault = {};
  Thread = std::make_unique<TUDPThread>(*this);
  Connected = Made(Thread->Create()) && OpenSocket();
  TPMPort::Connect();
}

bool TUDPPort::OpenSocket() {
  if (!Socket.Bind(Ip, Port)) {
    Trace("UDP:Bind fehlgeschlagen;" + Socket.LastErrorDesc());
    return Fail(TPortFault::TKind::LocalAddress, Socket.LastErrorDesc());
  }
  if (!Socket.Connect(ClientIp, ClientPort)) {
    Trace("UDP:Connect fehlgeschlagen;" + Socket.LastErrorDesc());
    return Fail(TPortFault::TKind::RemoteAddress, Socket.LastErrorDesc());
  }
  Trace("UDP:Bind erfolgreich");
  Trace("UDP:Connect erfolgreich");
  return true;
}

void TUDPPort::Start() {
  if (Thread)
    Thread->Start();
}

// Reader first, then a send under way, then the socket.
void TUDPPort::Disconnect() {
  if (!Thread)
    return;
  Thread->Stop();
  Connected = false;
  {
    std::lock_guard L(Lock);
    Socket.Close();
  }
  Thread.reset();
}

// The socket stays connected to the peer for the whole run (settings cannot
// change while connected), so every datagram goes there.
void TUDPPort::Send(const std::string &Frame) {
  if (!Connected)
    return;
  std::lock_guard L(Lock);
  if (Socket.IsOpen())
    Socket.Send(Frame);
}

std::string TUDPPort::GetDescription() const { return "UDP " + Isolated(ClientIp) + " /" + Isolated(ClientPort); }
