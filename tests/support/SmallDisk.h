#pragma once
// A disk a test fills and frees: a real file system of 64 KiB (tmpfs), where
// this process may mount one, or a file-size limit for this process, which a
// write meets as it meets a full disk. On the real one a full disk still
// lets a file grow to the end of its last page.

#include "FileSizeLimit.h"

#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class TSmallDisk {
public:
    enum TKind { SizeLimit, RealFileSystem };

    explicit TSmallDisk(TKind Kind) : FKind(Kind)
    {
        if (Kind == RealFileSystem)
            FMounted = ::mount("tmpfs", Folder().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
    }
    ~TSmallDisk()
    {
        Free();
        if (FMounted)
            ::umount2(Folder().c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;

    // False when no file system could be mounted here (no permission).
    bool Ready() const { return FKind == SizeLimit || FMounted; }
    std::string Folder() const { return FDir.path().toStdString(); }

    // No room from now on for the file at Growing to grow.
    void Fill(const std::string &Growing)
    {
        if (FKind == SizeLimit) {
            struct stat St{};
            FLimit.emplace(::stat(Growing.c_str(), &St) == 0 ? rlim_t(St.st_size) : 0);
            return;
        }
        const int Fd = ::open(FillerName().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const char Block[4096] = {};
        for (std::size_t Size : {sizeof Block, std::size_t(1)})
            while (::write(Fd, Block, Size) > 0) {
            }
        ::close(Fd);
    }
    void Free()
    {
        FLimit.reset();
        if (FMounted)
            ::unlink(FillerName().c_str());
    }

private:
    std::string FillerName() const { return Folder() + "/filler"; }

    TKind FKind;
    QTemporaryDir FDir;
    bool FMounted = false;
    std::optional<TFileSizeLimit> FLimit;
};
