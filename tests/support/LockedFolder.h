#pragma once
// A folder in which no file can be made, not even by root: made immutable
// where the file system allows it (as "chattr +i" does), else covered by a
// read-only file system mounted over it. Neither may be possible (no
// permission): then the folder is not Ready. The folder is writable again
// when the guard goes.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

class TLockedFolder {
public:
    TLockedFolder()
    {
        FImmutable = SetImmutable(true);
        if (!FImmutable)
            FMounted = ::mount("tmpfs", Folder().c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=16k") == 0;
    }
    ~TLockedFolder()
    {
        if (FImmutable)
            SetImmutable(false);
        if (FMounted)
            ::umount2(Folder().c_str(), MNT_DETACH);
    }
    TLockedFolder(const TLockedFolder &) = delete;
    TLockedFolder &operator=(const TLockedFolder &) = delete;

    bool Ready() const { return FImmutable || FMounted; }
    std::string Folder() const { return FDir.path().toStdString(); }
    QString File(const char *Name) const { return FDir.filePath(QString::fromLatin1(Name)); }
    // Why a file cannot be made in the folder, in the words the toolkit gives
    // for the system's reason ("Operation not permitted").
    QString WhyNoFile() const
    {
        QFile Probe(File("probe"));
        return Probe.open(QIODevice::WriteOnly) ? QString() : Probe.errorString();
    }

private:
    bool SetImmutable(bool On) const
    {
        const int Fd = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int Flags = 0;
        bool Done = Fd >= 0 && ::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
        if (Done) {
            Flags = On ? Flags | FS_IMMUTABLE_FL : Flags & ~FS_IMMUTABLE_FL;
            Done = ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0;
        }
        if (Fd >= 0)
            ::close(Fd);
        return Done;
    }

    QTemporaryDir FDir;
    bool FImmutable = false;
    bool FMounted = false;
};
