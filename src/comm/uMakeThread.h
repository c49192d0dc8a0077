#pragma once
// Making a thread can fail (a process at its thread limit, no memory for a
// stack). That is a failure the caller reports or lives without, never a
// reason to end the program.

#include <functional>
#include <thread>

// Thread runs Body; false, with a trace naming Who, when the system made no
// thread (Thread then stays empty).
bool MakeThread(std::thread &Thread, std::function<void()> Body, const char *Who);
