#pragma once
// Every file that a project, a pasted text or a setting names is opened here:
// only a regular file (or a link to one) is read or written. A named pipe would
// hold the opening thread until a peer came, and a device would be read
// without end or written to; either counts as a file that cannot be opened.

#include <cstddef>
#include <string>
#include <string_view>

enum class TFileOpen {
    Read,
    Create, // written from its start: made, or emptied
    Append, // written at its end: made, or added to
};

// A descriptor (close-on-exec) of the regular file at Path, opened as asked,
// or -1 with errno saying why (as RegularOrAbsent leaves it when the name
// stands for something else). Opening never waits, whatever the name stands
// for, and nothing but a regular file is emptied or made.
int OpenRegularFile(const std::string &Path, TFileOpen How);

// Whether Path names a regular file or nothing yet: a name a new file may
// take the place of. When not, errno says why, and is 0 for something other
// than a regular file (a folder, a device, a pipe), which the system has no
// word for.
bool RegularOrAbsent(const std::string &Path);

// Writes Bytes to Fd at its position, as much as the file takes: the count
// of bytes that reached it, less than asked when a write fails (a full disk,
// a file-size limit; errno says why).
std::size_t WriteAll(int Fd, std::string_view Bytes);
