/*
 * One mutex guards one shared count of pending lookups and pieces of work. Start and Reserve take
 * a place only while fewer than MaxPending are held, and Finished gives one back. Reap queues work
 * for a single detached reaper thread, which runs it outside the lock.
 */
#include "uLookupLimit.h"

#include "uMakeThread.h"

#include <deque>
#include <mutex>
#include <thread>

namespace {

struct TState {
  std::mutex Lock;
  int Pending = 0;
  std::deque<std::function<void()>> Work;
  bool Reaping = false;
};

// Never freed: a lookup thread may still run when the program ends.
TState &State() {
  static TState *const S = new TState;
  return *S;
}

// A thread the system cannot make is a failure to report, not a reason to end the program.
bool StartDetached(std::function<void()> Body) {
  std::thread Thread;
  if (!MakeThread(Thread, std::move(Body), "Name lookup"))
    return false;
  Thread.detach();
  return true;
}

void Finished() {
  TState &S = State();
  std::lock_guard L(S.Lock);
  --S.Pending;
}

void RunReaper() {
  TState &S = State();
  std::unique_lock L(S.Lock);
  while (!S.Work.empty()) {
    auto Work = std::move(S.Work.front());
    S.Work.pop_front();
    // The lock is dropped while the work runs, so Start, Reserve and Reap can proceed meanwhile;
    // Pending drops only once the work is done.
    L.unlock();
    Work();
    L.lock();
    --S.Pending;
  }
  // Cleared under the lock right after the queue was seen empty, so a later Reap finds Reaping
  // false and starts a new reaper.
  S.Reaping = false;
}

// With S.Lock held.
void StartReaper(TState &S) {
  if (!S.Reaping && !S.Work.empty())
    S.Reaping = StartDetached(RunReaper);
}

} // namespace

bool TLookupLimit::Start(std::function<void()> Lookup) {
  TState &S = State();
  std::lock_guard L(S.Lock);
  if (S.Pending >= MaxPending)
    return false;
  if (!StartDetached([Lookup = std::move(Lookup)] {
        Lookup();
        Finished();
      }))
    return false;
  // Counted only once the thread exists; the lock is still held, so the thread's Finished waits
  // for it and Pending never dips below the true count.
  ++S.Pending;
  return true;
}

bool TLookupLimit::Reserve() {
  TState &S = State();
  std::lock_guard L(S.Lock);
  StartReaper(S);
  if (S.Pending >= MaxPending)
    return false;
  ++S.Pending;
  return true;
}

void TLookupLimit::Release() { Finished(); }

void TLookupLimit::Reap(std::function<void()> Work, bool Reserved) {
  TState &S = State();
  std::lock_guard L(S.Lock);
  S.Work.push_back(std::move(Work));
  if (!Reserved)
    ++S.Pending;
  StartReaper(S);
}

int TLookupLimit::Pending() {
  TState &S = State();
  std::lock_guard L(S.Lock);
  return S.Pending;
}
