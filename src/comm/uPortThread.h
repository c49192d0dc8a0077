#pragma once
// The thread of a port (receive loop, send loop, request loop, time-out
// watchdog) and the run's transmit thread: made when the port or the run
// connects, held until it is started, and ended by a stop request and a join,
// never by waiting a fixed time. A thread the system will not make fails the
// connect that needs it instead of ending the program.

#include "uMakeThread.h"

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

  // Makes the thread, which waits for Start before it runs the body; false,
  // with the system's reason, when the system made none. Once made, a
  // further call does nothing.
  TThreadMade Create();
  // Lets a made thread run the body; does nothing for one never made.
  void Start();
  // Asks the loop to end; wakes a Pause at once.
  void Terminate();
  // Terminate, then wait for the thread to end. Safe when it never started;
  // a thread stopped before it started never runs the body.
  void Stop();

  bool Terminated() const { return TerminateFlag.load(std::memory_order_relaxed); }
  // For loops that hand the flag on (the HTTP client looks at it while it waits).
  const std::atomic<bool> &TerminatedFlag() const { return TerminateFlag; }
  // Waits up to Time unless a stop is requested or Wake is called; false when
  // a stop was requested.
  bool Pause(std::chrono::milliseconds Time);
  // Ends the Pause under way, or else the next one, at once: new work came.
  void Wake();

private:
  void Run();

  std::function<void()> Body;
  std::thread Thread;
  std::atomic<bool> TerminateFlag{false};
  std::mutex WakeLock;
  std::condition_variable Signal;
  bool Started = false; // guarded by WakeLock
  bool Woken = false;   // guarded by WakeLock
};
