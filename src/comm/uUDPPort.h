#pragma once
// `TUDPPort`: the port kind that carries frames in UDP datagrams between this
// program and one peer; every frame sent is one datagram of its own.

#include "uFrameAssembler.h"
#include "uPMPorts.h"
#include "uPortThread.h"
#include "uUDPSocket.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TUDPPort;

// The receive loop of one connected UDP port: scans each datagram for frames;
// frames never span datagrams.
class TUDPThread {
public:
  explicit TUDPThread(TUDPPort &Port);

  // Makes the thread, held until Start; false when the system made none.
  TThreadMade Create() { return Thread.Create(); }
  void Start() { Thread.Start(); }
  void Stop() { Thread.Stop(); }

private:
  void Execute();
  void ScanDatagram(const std::string &Datagram);

  TUDPPort &Port;
  TFrameAssembler Assembler{TFrameAssembler::TMode::Datagram};
  TPortThread Thread;
};

class TUDPPort : public TPMPort {
public:
  static constexpr const char *SetName = "PMUDPPORT";
  static constexpr const char *DefaultIp = "192.168.1.10";
  static constexpr const char *DefaultClientIp = "192.168.1.20";
  static constexpr const char *DefaultPort = "15005";

  TUDPPort();
  ~TUDPPort() override;

  static TUDPPort *NewPort();
  // The addresses the local host's name resolves to (the address pick list).
  static void GetLocalIPs(std::vector<std::string> &List);

  void Connect() override;
  void Disconnect() override;
  void Start() override;
  void Send(const std::string &Frame) override;
  std::string GetDescription() const override;

  // The settings of the set "PMUDPPORT", all texts as typed.
  const std::string &GetIp() const { return Ip; }
  void SetIp(const std::string &Value) { Ip = Value; }
  const std::string &GetPort() const { return Port; }
  void SetPort(const std::string &Value) { Port = Value; }
  const std::string &GetClientIp() const { return ClientIp; }
  void SetClientIp(const std::string &Value) { ClientIp = Value; }
  const std::string &GetClientPort() const { return ClientPort; }
  void SetClientPort(const std::string &Value) { ClientPort = Value; }

private:
  friend class TUDPThread;

  // Binds the socket and connects it to the peer.
  bool OpenSocket();

  std::string Ip = DefaultIp;
  std::string Port = DefaultPort;
  std::string ClientIp = DefaultClientIp;
  std::string ClientPort = DefaultPort;

  // Lock keeps a send and the close in Disconnect apart.
  TUDPSocket Socket;
  std::mutex Lock;
  std::unique_ptr<TUDPThread> Thread;
};
