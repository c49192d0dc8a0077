#pragma once
// What a test needs to see the threads of this process: how many there are,
// and a scope in which the system makes no new one, as when a process has
// reached its limit.

#include <pthread.h>

#include <cstddef>
#include <filesystem>
#include <iterator>

// The threads of this process, as the system lists them.
inline int ThreadCount() {
  const std::filesystem::directory_iterator Tasks("/proc/self/task");
  return static_cast<int>(std::distance(begin(Tasks), end(Tasks)));
}

// While it lives, every new thread would need a stack larger than the address
// space, so the system refuses to make one (std::thread throws).
class TNoNewThreads {
public:
  TNoNewThreads() {
    pthread_getattr_default_np(&Old);
    pthread_attr_t Huge;
    pthread_attr_init(&Huge);
    pthread_attr_setstacksize(&Huge, std::size_t(1) << 50);
    pthread_setattr_default_np(&Huge);
    pthread_attr_destroy(&Huge);
  }
  ~TNoNewThreads() {
    pthread_setattr_default_np(&Old);
    pthread_attr_destroy(&Old);
  }
  TNoNewThreads(const TNoNewThreads &) = delete;
  TNoNewThreads &operator=(const TNoNewThreads &) = delete;

private:
  pthread_attr_t Old;
};
