#include "uLineFile.h"

#include "uCurrentProject.h"
#include "uFileConsent.h"
#include "uSettingLoader.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ulinefile {
const TResString slinefilerefused("ulinefile.slinefilerefused",
    "Der Name führt aus dem Projektordner hinaus.");
const TResString slinefilenotallowed("ulinefile.slinefilenotallowed",
    "Die Datei liegt außerhalb des Projektordners, und Schreiben wurde nicht erlaubt.");
const TResString slinefilenotregular("ulinefile.slinefilenotregular",
    "Keine gewöhnliche Datei (ein Ordner, ein Gerät oder eine Pipe).");
const TResString slinefileinuse("ulinefile.slinefileinuse",
    "Eine andere Aufzeichnung des Projekts schreibt schon in diese Datei.");
const TResString slinefileproject("ulinefile.slinefileproject",
    "Die Datei ist die Projektdatei selbst; keine Aufzeichnung schreibt hinein.");
const TResString slinefilesettings("ulinefile.slinefilesettings",
    "Die Datei ist die Einstellungsdatei des Programms; keine Aufzeichnung schreibt hinein.");
const TResString slinefilequeuefull("ulinefile.slinefilequeuefull",
    "Daten kamen schneller, als sie geschrieben werden konnten, und gingen verloren.");
} // namespace ulinefile

namespace {

// Every record file of the program; GUI thread only.
std::vector<const TLineFile *> &Records()
{
    static std::vector<const TLineFile *> records;
    return records;
}

// A file by what the system knows it as, whatever its name.
using TFileKey = std::pair<dev_t, ino_t>;

TFileKey KeyOf(const struct stat &St)
{
    return {St.st_dev, St.st_ino};
}

// Every file a record opened to write since the program started, with the
// record that did, or Several when more than one did; GUI thread only. A
// file deleted meanwhile may leave its inode to a new one, which then counts
// as written: it is appended to, never emptied.
constexpr std::uint64_t Several = 0;

std::map<TFileKey, std::uint64_t> &Written()
{
    static std::map<TFileKey, std::uint64_t> files;
    return files;
}

std::uint64_t NewRecordNumber()
{
    static std::uint64_t last = Several;
    return ++last;
}

void NoteWritten(const struct stat &File, std::uint64_t Record)
{
    const auto [It, First] = Written().try_emplace(KeyOf(File), Record);
    if (!First && It->second != Record)
        It->second = Several;
}

// Read through a descriptor of its own: the one written to cannot read.
bool EndsInsideLine(const std::string &Path)
{
    const int Fd = OpenRegularFile(Path, TFileOpen::Read);
    if (Fd < 0)
        return false;
    struct stat St{};
    char Last = '\n';
    const bool Inside =
        ::fstat(Fd, &St) == 0 && St.st_size > 0 && ::pread(Fd, &Last, 1, St.st_size - 1) == 1 && Last != '\n';
    ::close(Fd);
    return Inside;
}

bool IsEmpty(int Fd)
{
    struct stat St{};
    return ::fstat(Fd, &St) == 0 && St.st_size == 0;
}

bool SameFile(const struct stat &A, const struct stat &B)
{
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Whether Path still names the file open as Fd.
bool StandsAt(int Fd, const std::string &Path)
{
    struct stat Open{}, Named{};
    return ::fstat(Fd, &Open) == 0 && ::stat(Path.c_str(), &Named) == 0 && SameFile(Open, Named);
}

} // namespace

TLineFile::TLineFile() : FNumber(NewRecordNumber())
{
    Records().push_back(this);
}

TLineFile::~TLineFile()
{
    Close();
    std::erase(Records(), this);
}

bool TLineFile::Open(const std::string &Path, TFileOpen How, THead Head)
{
    Close();
    FPath = Path;
    FHead = std::move(Head);
    if (!OpenFd(How)) {
        FPath.clear();
        return false;
    }
    WriteHead();
    return true;
}

// The place is the one the file had when it was opened: a record whose file
// was taken away keeps its place for the file it makes anew there. Whether
// the file is emptied is decided from the file opened, not from its name,
// which may lead to another by then.
bool TLineFile::OpenFd(TFileOpen How)
{
    const std::string Place = FPath.empty() ? std::string() : TFileConsent::PlaceOfNewFile(FPath);
    struct stat Named{};
    const bool Existed = !FPath.empty() && ::stat(FPath.c_str(), &Named) == 0;
    if (!FPath.empty() && !WrittenByAnother(Place) && (!Existed || ProgramFile(Named) == TFault::None) &&
        TFileConsent::MayWrite(FPath))
        FFd = OpenRegularFile(FPath, TFileOpen::Append);
    if (FFd < 0) {
        Fail(errno);
        return false;
    }
    struct stat Opened{};
    const bool Known = ::fstat(FFd, &Opened) == 0 && ProgramFile(Opened) == TFault::None;
    const bool Anew = Known && StartsAnew(Opened, How);
    if (!Known || (Anew && ::ftruncate(FFd, 0) != 0)) {
        const int Error = errno;
        ::close(FFd);
        FFd = -1;
        Fail(Error);
        return false;
    }
    NoteWritten(Opened, FNumber);
    TFileConsent::Opened(FPath, FFd, !Existed);
    FPlace = Place;
    FFault = TFault::None;
    FEndsInsideLine = !Anew && EndsInsideLine(FPath);
    FHeadDue = FHead ? FHead(IsEmpty(FFd)) : std::string();
    return true;
}

// A record starts anew only a file that no other record wrote since the
// program started: one it alone wrote, or none did.
bool TLineFile::StartsAnew(const struct stat &File, TFileOpen How) const
{
    if (How != TFileOpen::Create)
        return false;
    const auto It = Written().find(KeyOf(File));
    return It == Written().end() || It->second == FNumber;
}

// The project's file and the settings file hold what the program keeps for
// the user; a record in either would destroy it.
TLineFile::TFault TLineFile::ProgramFile(const struct stat &File)
{
    struct stat Own{};
    const std::string &Project = TCurrentProject::File();
    if (!Project.empty() && ::stat(Project.c_str(), &Own) == 0 && SameFile(File, Own))
        return TFault::ProjectFile;
    if (::stat(TSettingLoad::FileName, &Own) == 0 && SameFile(File, Own))
        return TFault::SettingsFile;
    return TFault::None;
}

TLineFile::TFault TLineFile::ProgramFileAt(const std::string &Path)
{
    struct stat Named{};
    return ::stat(Path.c_str(), &Named) == 0 ? ProgramFile(Named) : TFault::None;
}

void TLineFile::Settle(const std::string &Path, TFileOpen How) const
{
    struct stat Named{};
    const bool Exists = ::stat(Path.c_str(), &Named) == 0;
    if (Exists && ProgramFile(Named) != TFault::None)
        return;
    TFileConsent::Settle(Path, Exists && !StartsAnew(Named, How));
}

// Two records in one file would mix their lines and cut each other's head:
// the same place (names that links lead to one file) or the same file under
// two names (a hard link) is refused to the later one.
bool TLineFile::WrittenByAnother(const std::string &Place) const
{
    struct stat Named{};
    const bool Exists = ::stat(FPath.c_str(), &Named) == 0;
    for (const TLineFile *Other : Records()) {
        if (Other == this || Other->FPath.empty())
            continue;
        struct stat Written{};
        if ((!Place.empty() && Other->FPlace == Place) ||
            (Exists && Other->FFd >= 0 && ::fstat(Other->FFd, &Written) == 0 && SameFile(Written, Named)))
            return true;
    }
    return false;
}

// What the name stands for says more than the system's error number: the
// opening of a folder or a pipe is refused before the system is asked.
void TLineFile::Fail(int Error)
{
    struct stat St{};
    FError = Error;
    if (FPath.empty())
        FFault = TFault::NameRefused;
    else if (WrittenByAnother(TFileConsent::PlaceOfNewFile(FPath)))
        FFault = TFault::InUse;
    else if (const TFault Own = ProgramFileAt(FPath); Own != TFault::None)
        FFault = Own;
    else if (::stat(FPath.c_str(), &St) == 0 && !S_ISREG(St.st_mode))
        FFault = TFault::NotRegular;
    else if (!TFileConsent::MayWrite(FPath))
        FFault = TFault::NotAllowed;
    else
        FFault = TFault::System;
}

TReason TLineFile::Failure() const
{
    switch (FFault) {
    case TFault::None: return TReason();
    case TFault::NameRefused: return TReason(ulinefile::slinefilerefused);
    case TFault::InUse: return TReason(ulinefile::slinefileinuse);
    case TFault::ProjectFile: return TReason(ulinefile::slinefileproject);
    case TFault::SettingsFile: return TReason(ulinefile::slinefilesettings);
    case TFault::NotAllowed: return TReason(ulinefile::slinefilenotallowed);
    case TFault::NotRegular: return TReason(ulinefile::slinefilenotregular);
    case TFault::System: return TReason::SystemError(FError);
    }
    return TReason();
}

TReason TLineFile::LossReason(bool QueueFull) const
{
    return TReason::Lines({Failure(), QueueFull ? TReason(ulinefile::slinefilequeuefull) : TReason()});
}

// Lines written into a file that was removed or renamed meanwhile would go
// where nobody looks for them: the record goes on in a file at its path. One
// that stands there by then is appended to, never emptied.
void TLineFile::FollowPath()
{
    if (FPath.empty() || (FFd >= 0 && StandsAt(FFd, FPath)))
        return;
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FHeadDue.clear();
    OpenFd(TFileOpen::Append);
}

bool TLineFile::WriteHead()
{
    if (!FHeadDue.empty())
        FHeadDue.erase(0, Put(FHeadDue));
    return FHeadDue.empty();
}

std::size_t TLineFile::Write(std::string_view Text)
{
    FollowPath();
    if (FFd < 0 || !WriteHead())
        return 0;
    return Put(Text);
}

// A write that fails keeps the system's reason for Failure.
std::size_t TLineFile::Put(std::string_view Text)
{
    if (FFd < 0 || Text.empty())
        return 0;
    if (FEndsInsideLine) {
        if (::lseek(FFd, 0, SEEK_END) < 0 || WriteAll(FFd, "\n") != 1) {
            KeepWriteError();
            return 0;
        }
        FEndsInsideLine = false;
    }
    const off_t Start = ::lseek(FFd, 0, SEEK_END);
    if (Start < 0) {
        KeepWriteError();
        return 0;
    }
    const std::size_t Done = WriteAll(FFd, Text);
    if (Done == Text.size())
        return Done;
    KeepWriteError();
    const std::size_t LastEnd = Text.substr(0, Done).rfind('\n');
    const std::size_t Kept = LastEnd == std::string_view::npos ? 0 : LastEnd + 1;
    if (Kept < Done && ::ftruncate(FFd, Start + off_t(Kept)) != 0)
        FEndsInsideLine = true;
    return Kept;
}

void TLineFile::KeepWriteError()
{
    FFault = TFault::System;
    FError = errno;
}

void TLineFile::ForgetWritten()
{
    Written().clear();
}

bool TLineFile::Close()
{
    FPath.clear();
    FPlace.clear();
    FHeadDue.clear();
    if (FFd < 0)
        return true;
    const bool Closed = ::close(FFd) == 0;
    FFd = -1;
    return Closed;
}
