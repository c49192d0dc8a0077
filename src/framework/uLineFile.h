#pragma once
// A record file written in whole lines. A write that a full disk cuts short is
// taken back to its last line end, so the file never ends inside a line and
// what follows starts on a line of its own; the file stays open, so a later
// write goes on once there is room again.

#include "uRegularFile.h"

#include <cstddef>
#include <string>
#include <string_view>

class TLineFile {
public:
    TLineFile() = default;
    ~TLineFile() { Close(); }
    TLineFile(const TLineFile &) = delete;
    TLineFile &operator=(const TLineFile &) = delete;

    // Opens Path by the rule of OpenRegularFile, to be made or emptied
    // (Create) or written at its end (Append). Before the first line appended
    // to a file that ends inside a line, that line is ended.
    bool Open(const std::string &Path, TFileOpen How);
    // Writes Text, lines that each end in '\n'. Returns how much of it is in
    // the file: all of it, or the lines up to the last whole one that fitted.
    std::size_t Write(std::string_view Text);
    // False when the system reported an error on closing.
    bool Close();

private:
    int FFd = -1;
    // The file ends inside a line that something else cut short.
    bool FEndsInsideLine = false;
};
