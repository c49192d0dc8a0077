#pragma once
// The far end of a UDP port under test, in this process or in the real
// program: a plain socket on 127.0.0.1 with a port the kernel chose, sending
// to and reading from the port under test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "uUDPPort.h"

#include <chrono>
#include <optional>
#include <string>

class TUdpPeer {
public:
  TUdpPeer() {
    Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in A = Loopback(0);
    socklen_t Len = sizeof A;
    if (Fd < 0 || ::bind(Fd, reinterpret_cast<sockaddr *>(&A), sizeof A) != 0 ||
        ::getsockname(Fd, reinterpret_cast<sockaddr *>(&A), &Len) != 0)
      return;
    Port = ntohs(A.sin_port);
  }
  ~TUdpPeer() {
    if (Fd >= 0)
      ::close(Fd);
  }
  TUdpPeer(const TUdpPeer &) = delete;
  TUdpPeer &operator=(const TUdpPeer &) = delete;

  // A port that was free a moment ago: bound to port 0, then released.
  static int FreePort() {
    TUdpPeer Probe;
    return Probe.Port;
  }
  std::string PortText() const { return std::to_string(Port); }

  void SendTo(int ToPort, const std::string &Data) const {
    sockaddr_in A = Loopback(ToPort);
    ::sendto(Fd, Data.data(), Data.size(), 0, reinterpret_cast<sockaddr *>(&A), sizeof A);
  }
  std::optional<std::string> Receive(std::chrono::milliseconds Bound = std::chrono::seconds(5)) const {
    pollfd P{Fd, POLLIN, 0};
    if (::poll(&P, 1, static_cast<int>(Bound.count())) <= 0)
      return std::nullopt;
    char Buf[65536];
    ssize_t N = ::recv(Fd, Buf, sizeof Buf, 0);
    return N < 0 ? std::nullopt : std::optional<std::string>(std::string(Buf, static_cast<std::size_t>(N)));
  }

  int Port = 0;

private:
  static sockaddr_in Loopback(int P) {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(P));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return A;
  }
  int Fd = -1;
};

// A UDP port bound to 127.0.0.1 at a free port of its own, with Peer as its
// peer; owned by PortList.
inline TUDPPort *NewLoopbackPort(const TUdpPeer &Peer, int &OwnPort) {
  OwnPort = TUdpPeer::FreePort();
  TUDPPort *Port = TUDPPort::NewPort();
  Port->SetIp("127.0.0.1");
  Port->SetPort(std::to_string(OwnPort));
  Port->SetClientIp("127.0.0.1");
  Port->SetClientPort(Peer.PortText());
  return Port;
}
