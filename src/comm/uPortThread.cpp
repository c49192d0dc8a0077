#include "uPortThread.h"

#include "uTrace.h"

void TPortThread::Start() {
  if (Thread.joinable() || Terminated())
    return;
  Thread = std::thread([this] {
    Trace("Thread started");
    Body();
    Trace("Thread ended");
  });
}

void TPortThread::Terminate() {
  {
    std::lock_guard L(WakeLock);
    TerminateFlag.store(true);
  }
  Wake.notify_all();
}

void TPortThread::Stop() {
  Terminate();
  if (Thread.joinable())
    Thread.join();
}

bool TPortThread::Pause(std::chrono::milliseconds Time) {
  std::unique_lock L(WakeLock);
  return !Wake.wait_for(L, Time, [this] { return Terminated(); });
}
