#pragma once
// A record file written in whole lines. A write that a full disk cuts short is
// taken back to its last line end, so the file never ends inside a line and
// what follows starts on a line of its own; the file stays open, so a later
// write goes on once there is room again. The lines a record begins with (its
// head) stand before any other line, also when they had to wait for room, and
// a file removed or renamed while it is written is made anew at its path. Two
// records never write one file: the file that one record writes, under any
// name or link, is refused to every other until the first is closed. A record
// empties a file only where it starts anew and no other record wrote that
// file since the program started: what another record wrote is appended to.
// The project's own file and the settings file are never a record's file.

#include "uLangStrings.h"
#include "uReason.h"
#include "uRegularFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct stat;

namespace ulinefile {
extern const TResString slinefilerefused, slinefilenotallowed, slinefilenotregular, slinefileinuse;
extern const TResString slinefileproject, slinefilesettings;
extern const TResString slinefilequeuefull;
} // namespace ulinefile

class TLineFile {
public:
    // The head lines for the file the record goes to, given whether that
    // file is empty.
    using THead = std::function<std::string(bool Empty)>;

    TLineFile();
    ~TLineFile();
    TLineFile(const TLineFile &) = delete;
    TLineFile &operator=(const TLineFile &) = delete;

    // Opens Path, when the user may write it without a question, by the
    // rule of OpenRegularFile, to be started anew (Create) or written at its
    // end (Append), and writes the head as far as there is room. A file is
    // started anew, made or emptied, only when no other TLineFile wrote it
    // since the program started; else it is appended to. Before the first
    // line appended to a file that ends inside a line, that line is ended. An
    // empty Path stands for a name refused, and so do the file that another
    // TLineFile writes, the project's file and the settings file, links and
    // other names followed.
    bool Open(const std::string &Path, TFileOpen How, THead Head = {});
    // Before a run: asks the user what opening Path as How will need to
    // write the file there (TFileConsent::Settle): to empty it, or to append
    // to it. A file that will be refused anyway is not asked about.
    void Settle(const std::string &Path, TFileOpen How) const;
    // Writes Text, lines that each end in '\n', after the head lines still
    // due. Returns how much of Text is in the file: all of it, or the lines up
    // to the last whole one that fitted. When the path no longer names the
    // file being written (it was removed or renamed), the path is opened
    // anew to be appended to, with a head of its own, as far as the user may
    // write there; until that succeeds nothing is written.
    std::size_t Write(std::string_view Text);
    // Head lines that found no room yet.
    bool HeadDue() const { return !FHeadDue.empty(); }
    // Why the file could not be opened or made anew at its path, the last
    // time that was tried, or else why a write since it was opened did not
    // reach it (the system's words: a full disk, a size limit); empty when
    // nothing failed.
    TReason Failure() const;
    // Why the record lost lines: Failure, and under it that lines were lost
    // before they reached the file when QueueFull.
    TReason LossReason(bool QueueFull) const;
    // False when the system reported an error on closing.
    bool Close();
    // No file written by any record yet, as at the program's start.
    static void ForgetWritten();

private:
    enum class TFault { None, NameRefused, InUse, ProjectFile, SettingsFile, NotAllowed, NotRegular, System };
    bool OpenFd(TFileOpen How);
    // Whether the file, opened as How, is started anew.
    bool StartsAnew(const struct stat &File, TFileOpen How) const;
    // Which of the program's own files (the project's, the settings) the
    // file is, or None.
    static TFault ProgramFile(const struct stat &File);
    static TFault ProgramFileAt(const std::string &Path);
    // Notes why the path could not be opened; Error is errno of the attempt.
    void Fail(int Error);
    // Whether another record writes the file that opening FPath would write,
    // which lies at Place (TFileConsent::PlaceOfNewFile).
    bool WrittenByAnother(const std::string &Place) const;
    void FollowPath();
    bool WriteHead();
    std::size_t Put(std::string_view Text);
    // Notes errno as the reason a write failed.
    void KeepWriteError();

    // Tells this record from every other of this run of the program, also
    // one made since at the same address.
    const std::uint64_t FNumber;
    int FFd = -1;
    std::string FPath;
    // Where the file opened lies, links followed; empty while none is.
    std::string FPlace;
    THead FHead;
    std::string FHeadDue;
    // The file ends inside a line that something else cut short.
    bool FEndsInsideLine = false;
    TFault FFault = TFault::None;
    int FError = 0; // errno of a System fault, or of a write that failed
};
