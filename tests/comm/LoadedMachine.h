#pragma once
// How long a test waits for what takes a moment on an idle machine: enough for
// a sanitized build on a machine loaded far past its cores. Only a test that
// fails waits this long.

#include <chrono>

inline constexpr std::chrono::milliseconds LoadedMachineCap = std::chrono::seconds(60);
