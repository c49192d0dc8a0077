#include "uRegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenFlags(TFileOpen How)
{
    switch (How) {
    case TFileOpen::Read: return O_RDONLY;
    case TFileOpen::Create: return O_WRONLY | O_CREAT;
    case TFileOpen::Append: return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

// Closing keeps errno as the call that failed left it.
int CloseFailed(int Fd)
{
    const int Error = errno;
    ::close(Fd);
    errno = Error;
    return -1;
}

} // namespace

bool RegularOrAbsent(const std::string &Path)
{
    struct stat St{};
    if (::stat(Path.c_str(), &St) != 0)
        return errno == ENOENT;
    if (S_ISREG(St.st_mode))
        return true;
    errno = 0;
    return false;
}

// The name is looked at first, so that no device is ever opened (opening a
// serial line alone may reset what hangs on it). What it stands for may
// change before the opening: the opening does not wait on a pipe, and what
// was opened is looked at again before it is used or emptied.
int OpenRegularFile(const std::string &Path, TFileOpen How)
{
    if (Path.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (!RegularOrAbsent(Path))
        return -1;
    int Fd;
    do
        Fd = ::open(Path.c_str(), OpenFlags(How) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    while (Fd < 0 && errno == EINTR);
    if (Fd < 0)
        return -1;
    struct stat St{};
    if (::fstat(Fd, &St) != 0)
        return CloseFailed(Fd);
    if (!S_ISREG(St.st_mode)) {
        ::close(Fd);
        errno = 0;
        return -1;
    }
    const int Flags = ::fcntl(Fd, F_GETFL);
    if (Flags < 0 || ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) != 0 ||
        (How == TFileOpen::Create && ::ftruncate(Fd, 0) != 0))
        return CloseFailed(Fd);
    return Fd;
}

std::size_t WriteAll(int Fd, std::string_view Bytes)
{
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        Done += std::size_t(N);
    }
    return Done;
}
