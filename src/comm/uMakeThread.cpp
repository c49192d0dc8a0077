/*
 * Catches the std::system_error that std::thread throws when it cannot start, traces it, and
 * returns its error code; an empty code means the thread was made.
 */
#include "uMakeThread.h"

#include "uTrace.h"

#include <string>

TThreadMade MakeThread(std::thread &Thread, std::function<void()> Body, const char *Who) {
  try {
    Thread = std::thread(std::move(Body));
    return {};
  } catch (const std::system_error &E) {
    TraceValue(std::string(Who) + ": thread not made", E.what());
    return {E.code()};
  }
}
