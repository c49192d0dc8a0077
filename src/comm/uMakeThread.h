#pragma once
// Making a thread can fail (a process at its thread limit, no memory for a
// stack). That is a failure the caller reports or lives without, never a
// reason to end the program.

#include <functional>
#include <system_error>
#include <thread>

// Whether the system made a thread, and its reason where it made none.
struct TThreadMade {
  std::error_code Refusal;
  explicit operator bool() const { return !Refusal; }
};

// Thread runs Body; when the system made no thread, Thread stays empty and a
// trace names Who.
TThreadMade MakeThread(std::thread &Thread, std::function<void()> Body, const char *Who);
