#pragma once
// A UDP socket bound to an own address and connected to one peer, so that the
// kernel passes on only that peer's datagrams. The UDP port's reader and
// sender share one of these under the port's lock.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TUDPSocket {
public:
  TUDPSocket() = default;
  TUDPSocket(const TUDPSocket &) = delete;
  TUDPSocket &operator=(const TUDPSocket &) = delete;
  ~TUDPSocket() { Close(); }

  // A name that has not resolved after this long counts as one that does not
  // resolve, so a name server that does not answer holds no caller longer.
  static constexpr int LookupTimeoutMs = 1000;
  // The receive buffer a bound socket asks for, room for a burst of large datagrams.
  static constexpr int ReceiveBufferBytes = 4 << 20;

  // Address and port are texts as the user typed them (names resolve).
  bool Bind(const std::string &Ip, const std::string &Port);
  bool Connect(const std::string &Ip, const std::string &Port);
  // One datagram whose payload is exactly Data.
  bool Send(std::string_view Data);
  // Takes one datagram, waiting up to TimeoutMs (0: not at all) for it; false
  // when none came. One call per datagram, as a plain receive loop makes.
  bool Receive(std::string &Datagram, int TimeoutMs);
  void Close();
  bool IsOpen() const { return Fd >= 0; }

  // Of the last bind, connect, wait or receive.
  int LastError() const { return LastErr; }
  std::string LastErrorDesc() const { return ErrorDesc; }

  // The addresses the local host's name resolves to, for the address pick list.
  static std::vector<std::string> LocalAddresses();

private:
  void SetError(int Error, std::string Desc = {});

  int Fd = -1;
  int LastErr = 0;
  int WaitMs = -1; // the receive time-out the socket holds now
  std::string ErrorDesc;
  std::vector<char> Buffer = std::vector<char>(65536);
};
