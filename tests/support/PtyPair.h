#pragma once
// A pseudo-terminal pair standing in for a serial device: the code under test
// opens SlavePath like any /dev node, the test talks through the master end,
// and closing the master is the unplugged adapter.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "Sanitized.h"

#include <chrono>
#include <string>

class TPtyPair {
public:
  TPtyPair() {
    char Name[256] = {};
    if (::openpty(&Master, &Slave, Name, nullptr, nullptr) == 0) {
      SlavePath = Name;
      ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
    }
  }
  ~TPtyPair() {
    CloseMaster();
    if (Slave >= 0)
      ::close(Slave);
  }
  TPtyPair(const TPtyPair &) = delete;
  TPtyPair &operator=(const TPtyPair &) = delete;

  bool Ok() const { return Master >= 0 && !SlavePath.empty(); }
  // The slave fd stays open in the test so the line keeps its settings between opens.
  int SlaveFd() const { return Slave; }
  void CloseMaster() {
    if (Master >= 0)
      ::close(Master);
    Master = -1;
  }
  void Write(const std::string &Bytes) const {
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
      ssize_t N = ::write(Master, Bytes.data() + Done, Bytes.size() - Done);
      if (N > 0)
        Done += static_cast<std::size_t>(N);
      else {
        pollfd P{Master, POLLOUT, 0};
        ::poll(&P, 1, 100);
      }
    }
  }
  // Reads until Count bytes came or the bound passed.
  std::string Read(std::size_t Count, std::chrono::milliseconds Bound = LoadedMachineCap) const {
    return ReadWhile([Count](const std::string &Got) { return Got.size() < Count; }, Bound);
  }
  // Reads until what came ends with Mark, or the bound passed.
  std::string ReadUntil(const std::string &Mark, std::chrono::milliseconds Bound = LoadedMachineCap) const {
    return ReadWhile([&Mark](const std::string &Got) { return !Got.ends_with(Mark); }, Bound);
  }

  // The device stops reading and holds the line: the line toward it takes
  // nothing more, at once, as a line that flow control stopped does.
  // ReleaseLine lets it go on where it stopped.
  bool HoldLine() const { return ::tcflow(Slave, TCOOFF) == 0; }
  bool ReleaseLine() const { return ::tcflow(Slave, TCOON) == 0; }

  std::string SlavePath;

private:
  template <class More>
  std::string ReadWhile(More WantsMore, std::chrono::milliseconds Bound) const {
    std::string Got;
    auto End = std::chrono::steady_clock::now() + Bound;
    while (WantsMore(Got) && std::chrono::steady_clock::now() < End) {
      pollfd P{Master, POLLIN, 0};
      if (::poll(&P, 1, 20) <= 0)
        continue;
      char Buf[4096];
      ssize_t N = ::read(Master, Buf, sizeof Buf);
      if (N > 0)
        Got.append(Buf, static_cast<std::size_t>(N));
    }
    return Got;
  }

  int Master = -1;
  int Slave = -1;
};
