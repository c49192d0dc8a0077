#include "HeldLookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace HeldLookup {
namespace {

std::mutex Lock;
std::condition_variable Changed;
bool Held = false;
int BegunCount = 0, ReturnedCount = 0;

// A label must come before the domain: "device.held.test" (16 chars) matches ".held.test" (10),
// but the domain alone does not, and a null Node never matches.
bool IsUnder(const char *Node, const char *Domain) {
  const std::size_t N = Node ? std::strlen(Node) : 0, D = std::strlen(Domain);
  return N > D && std::strcmp(Node + N - D, Domain) == 0;
}

using TGetAddrInfo = int (*)(const char *, const char *, const addrinfo *, addrinfo **);

TGetAddrInfo Real() {
  static const auto Found = reinterpret_cast<TGetAddrInfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return Found;
}

// Waits while held; whether the lookup was held when it began.
bool WaitWhileHeld() {
  std::unique_lock L(Lock);
  ++BegunCount;
  // This is read before waiting, so a lookup that was held when it began still fails if it is
  // released later. Begun minus Returned counts the lookups still waiting.
  const bool WasHeld = Held;
  Changed.wait_for(L, std::chrono::minutes(1), [] { return !Held; });
  ++ReturnedCount;
  return WasHeld;
}

} // namespace

void Hold() {
  std::lock_guard L(Lock);
  Held = true;
}

void Release() {
  {
    std::lock_guard L(Lock);
    Held = false;
  }
  Changed.notify_all();
}

int Begun() {
  std::lock_guard L(Lock);
  return BegunCount;
}

int Returned() {
  std::lock_guard L(Lock);
  return ReturnedCount;
}

} // namespace HeldLookup

// Replaces the C library's function for the whole test program.
extern "C" int getaddrinfo(const char *Node, const char *Service, const addrinfo *Hints, addrinfo **Res) {
  // A request for addresses only asks no name server.
  const bool NumericOnly = Hints != nullptr && (Hints->ai_flags & AI_NUMERICHOST) != 0;
  if (!NumericOnly && HeldLookup::IsUnder(Node, UnknownNameDomain))
    return EAI_NONAME;
  if (NumericOnly || !HeldLookup::IsUnder(Node, HeldLookupDomain))
    return HeldLookup::Real()(Node, Service, Hints, Res);
  if (HeldLookup::WaitWhileHeld())
    return EAI_NONAME;
  return HeldLookup::Real()("127.0.0.1", Service, Hints, Res);
}
