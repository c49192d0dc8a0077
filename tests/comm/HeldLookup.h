#pragma once
// A name server that does not answer, made on purpose inside this test
// program: every lookup of a name under HeldLookupDomain goes through the
// program's real resolver code (the HTTP library's resolver thread, the UDP
// socket's own lookup) down to the C library's getaddrinfo, which this test
// program replaces. While held, such a lookup waits until the test releases
// it (at most a minute, so a broken test cannot hang) and then finds nothing;
// while not held it finds 127.0.0.1 at once. A name under UnknownNameDomain
// is one that no name server knows: its lookup finds nothing, at once. Every
// other name resolves as usual.

#include <string>

inline constexpr const char *HeldLookupDomain = ".held.test";
inline constexpr const char *UnknownNameDomain = ".unknown.test";

namespace HeldLookup {

// From now on lookups of held names wait.
void Hold();
// Lets every waiting lookup return, and later ones pass at once.
void Release();
// Lookups of held names that began, and that returned, since the program started.
int Begun();
int Returned();

// Holds for one test and releases at its end, passed or not.
class TScope {
public:
  TScope() { Hold(); }
  ~TScope() { Release(); }
  TScope(const TScope &) = delete;
  TScope &operator=(const TScope &) = delete;
};

} // namespace HeldLookup
