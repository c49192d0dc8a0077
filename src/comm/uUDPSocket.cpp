#include "uUDPSocket.h"

#include "uLookupLimit.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using TAddrInfo = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// What a lookup thread hands back, shared with the caller that may have left.
struct TLookup {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false, Abandoned = false;
  addrinfo *Found = nullptr;
  int Error = EAI_AGAIN;
};

// A name goes to the name servers, which may not answer for many seconds, and
// the lookup cannot be cancelled: it runs on a thread of its own, which frees
// its result itself when the caller has given up waiting. Past the program's
// cap on pending lookups it fails at once.
TAddrInfo LookUpName(const std::string &Name, const std::string &Port, const addrinfo &Hints, int &Error) {
  auto L = std::make_shared<TLookup>();
  const bool Started = TLookupLimit::Start([L, Name, Port, Hints] {
    addrinfo *Found = nullptr;
    const int E = ::getaddrinfo(Name.c_str(), Port.c_str(), &Hints, &Found);
    std::lock_guard G(L->Lock);
    if (L->Abandoned && E == 0)
      ::freeaddrinfo(Found);
    else if (!L->Abandoned) {
      L->Found = E == 0 ? Found : nullptr;
      L->Error = E;
    }
    L->Finished = true;
    L->Done.notify_one();
  });
  if (!Started) {
    Error = EAI_AGAIN;
    return TAddrInfo(nullptr, &freeaddrinfo);
  }
  std::unique_lock G(L->Lock);
  L->Done.wait_for(G, std::chrono::milliseconds(TUDPSocket::LookupTimeoutMs), [&] { return L->Finished; });
  L->Abandoned = !L->Finished;
  Error = L->Abandoned ? EAI_AGAIN : L->Error;
  return TAddrInfo(L->Abandoned ? nullptr : L->Found, &freeaddrinfo);
}

// An address (or none, for any own address) is read at once; only a name is
// looked up, within TUDPSocket::LookupTimeoutMs.
TAddrInfo Resolve(const std::string &Ip, const std::string &Port, int Family, int &Error) {
  addrinfo Hints{};
  Hints.ai_family = Family;
  Hints.ai_socktype = SOCK_DGRAM;
  Hints.ai_flags = (Ip.empty() ? AI_PASSIVE : 0) | (Family == AF_INET6 ? AI_V4MAPPED : 0);
  addrinfo Numeric = Hints;
  Numeric.ai_flags |= AI_NUMERICHOST;
  addrinfo *Found = nullptr;
  Error = ::getaddrinfo(Ip.empty() ? nullptr : Ip.c_str(), Port.c_str(), &Numeric, &Found);
  if (Error != EAI_NONAME)
    return TAddrInfo(Error == 0 ? Found : nullptr, &freeaddrinfo);
  return LookUpName(Ip, Port, Hints, Error);
}

// The system's default receive buffer holds only a few large datagrams: under
// a burst of them the kernel drops what comes next, valid frames among it,
// before the reader had its turn. The forced size needs the right to
// administer the network; without it the system's maximum
// (net.core.rmem_max) caps the request.
void WidenReceiveBuffer(int Fd) {
  const int Bytes = TUDPSocket::ReceiveBufferBytes;
  if (::setsockopt(Fd, SOL_SOCKET, SO_RCVBUFFORCE, &Bytes, sizeof Bytes) != 0)
    ::setsockopt(Fd, SOL_SOCKET, SO_RCVBUF, &Bytes, sizeof Bytes);
}

} // namespace

void TUDPSocket::SetError(int Error, std::string Desc) {
  LastErr = Error;
  ErrorDesc = Error == 0 ? std::string() : Desc.empty() ? std::string(std::strerror(Error)) : Desc;
}

bool TUDPSocket::Bind(const std::string &Ip, const std::string &Port) {
  Close();
  int Gai = 0;
  TAddrInfo Addr = Resolve(Ip, Port, AF_UNSPEC, Gai);
  if (!Addr) {
    SetError(EADDRNOTAVAIL, ::gai_strerror(Gai));
    return false;
  }
  Fd = ::socket(Addr->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (Fd < 0 || ::bind(Fd, Addr->ai_addr, Addr->ai_addrlen) != 0) {
    SetError(errno);
    Close();
    return false;
  }
  WidenReceiveBuffer(Fd);
  SetError(0);
  return true;
}

bool TUDPSocket::Connect(const std::string &Ip, const std::string &Port) {
  sockaddr_storage Own{};
  socklen_t Len = sizeof Own;
  if (Fd < 0 || ::getsockname(Fd, reinterpret_cast<sockaddr *>(&Own), &Len) != 0) {
    SetError(EBADF);
    return false;
  }
  int Gai = 0;
  TAddrInfo Addr = Resolve(Ip, Port, Own.ss_family, Gai);
  if (!Addr) {
    SetError(EADDRNOTAVAIL, ::gai_strerror(Gai));
    return false;
  }
  if (::connect(Fd, Addr->ai_addr, Addr->ai_addrlen) != 0) {
    SetError(errno);
    return false;
  }
  SetError(0);
  return true;
}

bool TUDPSocket::Send(std::string_view Data) {
  // The error state belongs to the reader; a failed send is not reported.
  ssize_t N = ::send(Fd, Data.data(), Data.size(), MSG_NOSIGNAL);
  return N == static_cast<ssize_t>(Data.size());
}

bool TUDPSocket::Receive(std::string &Datagram, int TimeoutMs) {
  if (TimeoutMs != WaitMs) {
    timeval Tv{TimeoutMs / 1000, (TimeoutMs % 1000) * 1000};
    ::setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &Tv, sizeof Tv);
    WaitMs = TimeoutMs;
  }
  ssize_t N = ::recv(Fd, Buffer.data(), Buffer.size(), TimeoutMs == 0 ? MSG_DONTWAIT : 0);
  if (N < 0) {
    // A peer that is not listening answers a sent datagram with ICMP, which
    // shows here as ECONNREFUSED; it says nothing about later datagrams.
    SetError(errno == EAGAIN || errno == EINTR ? ETIMEDOUT : errno);
    return false;
  }
  SetError(0);
  Datagram.assign(Buffer.data(), static_cast<std::size_t>(N));
  return true;
}

void TUDPSocket::Close() {
  if (Fd >= 0)
    ::close(Fd);
  Fd = -1;
  WaitMs = -1;
}

std::vector<std::string> TUDPSocket::LocalAddresses() {
  std::vector<std::string> Result;
  char Host[256] = {};
  if (::gethostname(Host, sizeof Host - 1) != 0)
    return Result;
  int Gai = 0;
  TAddrInfo Addr = Resolve(Host, "0", AF_UNSPEC, Gai);
  for (addrinfo *A = Addr.get(); A != nullptr; A = A->ai_next) {
    char Text[INET6_ADDRSTRLEN] = {};
    const void *Raw = A->ai_family == AF_INET
                          ? static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(A->ai_addr)->sin_addr)
                          : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(A->ai_addr)->sin6_addr);
    if (::inet_ntop(A->ai_family, Raw, Text, sizeof Text) != nullptr)
      Result.emplace_back(Text);
  }
  return Result;
}
