#pragma once
// The thread of a port (receive loop, request loop, time-out watchdog): made
// when the port connects, started when the run starts, and ended by a stop
// request and a join, never by waiting a fixed time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TPortThread {
public:
  explicit TPortThread(std::function<void()> Body) : Body(std::move(Body)) {}
  ~TPortThread() { Stop(); }
  TPortThread(const TPortThread &) = delete;
  TPortThread &operator=(const TPortThread &) = delete;

  void Start();
  // Asks the loop to end; wakes a Pause at once.
  void Terminate();
  // Terminate, then wait for the loop to end. Safe when it never started.
  void Stop();

  bool Terminated() const { return TerminateFlag.load(std::memory_order_relaxed); }
  // For loops that hand the flag on (the HTTP client looks at it while it waits).
  const std::atomic<bool> &TerminatedFlag() const { return TerminateFlag; }
  // Waits up to Time unless a stop is requested; false when it was.
  bool Pause(std::chrono::milliseconds Time);

private:
  std::function<void()> Body;
  std::thread Thread;
  std::atomic<bool> TerminateFlag{false};
  std::mutex WakeLock;
  std::condition_variable Wake;
};
