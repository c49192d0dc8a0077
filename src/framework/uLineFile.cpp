#include "uLineFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes of Text that reached Fd, which stops at the first error (a full disk).
std::size_t WriteAll(int Fd, std::string_view Text)
{
    std::size_t Done = 0;
    while (Done < Text.size()) {
        const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        Done += std::size_t(N);
    }
    return Done;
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

} // namespace

bool TLineFile::Open(const std::string &Path, TFileOpen How)
{
    Close();
    FFd = OpenRegularFile(Path, How);
    FEndsInsideLine = FFd >= 0 && How == TFileOpen::Append && EndsInsideLine(Path);
    return FFd >= 0;
}

std::size_t TLineFile::Write(std::string_view Text)
{
    if (FFd < 0 || Text.empty())
        return 0;
    if (FEndsInsideLine) {
        if (::lseek(FFd, 0, SEEK_END) < 0 || WriteAll(FFd, "\n") != 1)
            return 0;
        FEndsInsideLine = false;
    }
    const off_t Start = ::lseek(FFd, 0, SEEK_END);
    if (Start < 0)
        return 0;
    const std::size_t Done = WriteAll(FFd, Text);
    if (Done == Text.size())
        return Done;
    const std::size_t LastEnd = Text.substr(0, Done).rfind('\n');
    const std::size_t Kept = LastEnd == std::string_view::npos ? 0 : LastEnd + 1;
    if (Kept < Done && ::ftruncate(FFd, Start + off_t(Kept)) != 0)
        FEndsInsideLine = true;
    return Kept;
}

bool TLineFile::Close()
{
    if (FFd < 0)
        return true;
    const bool Closed = ::close(FFd) == 0;
    FFd = -1;
    return Closed;
}
