/*
 * The thread blocks on one condition variable until Start or Terminate. The same mutex and
 * variable serve Pause and Wake, and Stop terminates and then joins.
 */
#include "uPortThread.h"

#include "uTrace.h"

TThreadMade TPortThread::Create() {
  if (Thread.joinable())
    return {};
  return MakeThread(Thread, [this] { Run(); }, "Port thread");
}

void TPortThread::Run() {
  {
    std::unique_lock L(WakeLock);
    Signal.wait(L, [this] { return Started || Terminated(); });
    if (Terminated())
      return;
  }
  Trace("Thread started");
  Body();
  Trace("Thread ended");
}

void TPortThread::Start() {
  {
    std::lock_guard L(WakeLock);
    Started = true;
  }
  Signal.notify_all();
}

void TPortThread::Terminate() {
  {
    std::lock_guard L(WakeLock);
    // Set under WakeLock, so a waiter between its predicate check and its wait cannot miss the
    // notify.
    TerminateFlag.store(true);
  }
  Signal.notify_all();
}

void TPortThread::Stop() {
  Terminate();
  if (Thread.joinable())
    Thread.join();
}

bool TPortThread::Pause(std::chrono::milliseconds Time) {
  std::unique_lock L(WakeLock);
  Signal.wait_for(L, Time, [this] { return Woken || Terminated(); });
  // Cleared on every return, so one Wake ends only one Pause.
  Woken = false;
  return !Terminated();
}

void TPortThread::Wake() {
  {
    std::lock_guard L(WakeLock);
    Woken = true;
  }
  Signal.notify_all();
}
