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

  // Address and port are texts as the user typed them (names resolve).
  bool Bind(const std::string &Ip, const std::string &Port);
  bool Connect(const std::string &Ip, const std::string &Port);
  // One datagram whose payload is exactly Data.
  bool Send(std::string_view Data);
  // Waits up to TimeoutMs for a datagram without taking it.
  bool WaitReadable(int TimeoutMs);
  // Takes one waiting datagram without waiting; false when none was there.
  bool Receive(std::string &Datagram);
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
  std::string ErrorDesc;
  std::vector<char> Buffer = std::vector<char>(65536);
};
