#pragma once
// A name lookup cannot be cancelled: one that a name server leaves unanswered
// keeps its thread until the C library gives up, however soon its caller gave
// up waiting. `TLookupLimit` bounds how many such lookups the whole program
// keeps pending, the UDP ports' and the HTTP client's together; past the cap a
// caller that needs a name fails at once, as if its lookup had timed out.

#include <functional>

class TLookupLimit {
public:
  static constexpr int MaxPending = 8;

  // Runs Lookup on a thread of its own, counted as pending until it returns.
  // False, and Lookup never runs, when MaxPending are pending or the system
  // made no thread.
  static bool Start(std::function<void()> Lookup);
  // For a lookup that another library begins on its own thread: takes a
  // place among the pending ones now, so that no two callers take the last
  // place; false at the cap. The caller gives the place back with Release
  // once the lookup has finished, or hands it on with Reap.
  static bool Reserve();
  static void Release();
  // Takes over work that must wait for a lookup its owner left behind (the
  // release of an abandoned transfer), counted as pending until done: with
  // the place its owner reserved, or else (a lookup nobody foresaw) with one
  // of its own, since the work must be done. One thread does this work for
  // the whole program, one piece after the other, and ends when none is
  // left; when no thread can be made, the work waits for the next call here
  // or to Reserve.
  static void Reap(std::function<void()> Work, bool Reserved);
  // Lookups and pieces of work pending now.
  static int Pending();
};
