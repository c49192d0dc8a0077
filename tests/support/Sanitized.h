#pragma once
// Whether this test program is built with a sanitizer (PELMORA_SANITIZED), and
// the caps of waits that must hold there too: the sanitized program runs
// several times slower, more so on a busy machine.

#include <chrono>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELMORA_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELMORA_SANITIZED 1
#endif

#ifdef PELMORA_SANITIZED
inline constexpr int SanitizerSlowdown = 3;
#else
inline constexpr int SanitizerSlowdown = 1;
#endif

// The cap of a wait for what takes at most Plain without a sanitizer on a busy machine.
constexpr std::chrono::milliseconds SlowCap(std::chrono::milliseconds Plain)
{
    return Plain * SanitizerSlowdown;
}

// How long a test waits for what takes a moment on an idle machine: enough for
// a sanitized build on a machine loaded far past its cores. Only a test that
// fails waits this long.
inline constexpr std::chrono::milliseconds LoadedMachineCap = std::chrono::seconds(60);
