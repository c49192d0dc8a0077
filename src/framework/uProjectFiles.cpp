/*
 * Turns names stored in a project into paths against the current project folder, opens files
 * through OpenRegularFile and hands the descriptor to a QFile, and reads pictures through
 * TPictureStore. ExtractPath underlies the rest: a name with no '/' is bare. MakeRelative strips
 * the project folder when storing a name, and MakeAbsolute and ProjectFilePath put it back when
 * the file is used.
 */
#include "uProjectFiles.h"

#include "uCurrentProject.h"
#include "uLineFile.h"
#include "uPictureStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

// Only "/" separates folders on this system: a backslash belongs to a name.
std::string TProjectFiles::ExtractPath(const std::string &Name)
{
    const std::size_t P = Name.rfind('/');
    // "a/b/c.png" gives "a/b/"; "c.png" gives an empty string.
    return P == std::string::npos ? std::string() : Name.substr(0, P + 1);
}

std::string TProjectFiles::MakeRelative(const std::string &Name)
{
    const std::string Folder = ExtractPath(Name);
    // This is an exact string match: with a folder of "/p/", "/p/x.png" becomes "x.png", while
    // "/p/sub/x.png" stays whole.
    if (!Folder.empty() && Folder == TCurrentProject::Folder())
        return Name.substr(Folder.size());
    return Name;
}

std::string TProjectFiles::MakeAbsolute(const std::string &Name)
{
    // Any name with a folder part, even a relative one such as "sub/x", is returned unchanged.
    if (Name.empty() || !ExtractPath(Name).empty())
        return Name;
    return TCurrentProject::Folder() + Name;
}

// The name's ".." are counted as written; where a link on the way leads is
// left to the system, which resolves the name when the file is opened.
std::string TProjectFiles::ProjectFilePath(const std::string &Name)
{
    if (Name.empty() || Name.front() == '/')
        return Name;
    int Depth = 0;
    // Depth is checked after each part, so "a/../../x" reaches -1 and is refused, while "a/../x"
    // passes. "../p/x" is refused even though it leads back in.
    for (const QString &Part : QString::fromStdString(Name).split(u'/', Qt::SkipEmptyParts)) {
        if (Part == QStringLiteral(".."))
            --Depth;
        else if (Part != QStringLiteral("."))
            ++Depth;
        if (Depth < 0)
            return std::string();
    }
    return TCurrentProject::Folder() + Name;
}

std::string TProjectFiles::RecordFilePath(const std::string &Name)
{
    return Name.empty() ? TCurrentProject::Folder() + DefaultRecordFile : ProjectFilePath(Name);
}

bool TProjectFiles::OpenFile(QFile &File, TFileOpen How)
{
    // On failure errno is left for OpenFailure, where 0 means the name is not a regular file.
    const int Fd = OpenRegularFile(QFile::encodeName(File.fileName()).toStdString(), How);
    if (Fd < 0)
        return false;
    QIODevice::OpenMode Mode = QIODevice::ReadOnly;
    if (How == TFileOpen::Create)
        Mode = QIODevice::WriteOnly;
    else if (How == TFileOpen::Append)
        Mode = QIODevice::WriteOnly | QIODevice::Append;
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds. If open fails, the
    // descriptor is closed here so that it does not stay open.
    if (File.open(Fd, Mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(Fd);
    return false;
}

TReason TProjectFiles::OpenFailure(int Error)
{
    return Error == 0 ? TReason(ulinefile::slinefilenotregular) : TReason::SystemError(Error);
}

QString TProjectFiles::PictureFilePath(const std::string &Name)
{
    const std::string InProject = MakeAbsolute(Name);
    // A bare name is taken from the project folder only when the file exists there; otherwise it
    // is left bare and resolves against the working folder.
    if (InProject != Name && QFileInfo::exists(QString::fromStdString(InProject)))
        return QString::fromStdString(InProject);
    return QString::fromStdString(Name);
}

TPictureRead TProjectFiles::ReadPicture(const std::string &Name, QImage &Picture, TReason *Failure)
{
    const QString Path = PictureFilePath(Name);
    // Why is always collected, even when the caller passes no Failure, because TPictureStore fills
    // it only when asked.
    TReason Why;
    const TPictureRead Result = TPictureStore::Read(Path, Picture, &Why);
    if (Failure)
        *Failure = Result == TPictureRead::Read
                       ? TReason()
                       : TReason::Lines({TReason::Outside(QFileInfo(Path).absoluteFilePath()), Why});
    return Result;
}

QString TProjectFiles::RecordHeaderLine()
{
    const QDateTime Now = QDateTime::currentDateTime();
    // Gives "--- dd.MM.yyyy hh:mm.ss ---", with a dot between minutes and seconds.
    return QStringLiteral("--- ") + Now.toString(QStringLiteral("dd.MM.yyyy")) + u' ' +
           Now.toString(QStringLiteral("hh:mm.ss")) + QStringLiteral(" ---");
}

QString TProjectFiles::ShownFileName(const std::string &Name)
{
    const QString N = QString::fromStdString(Name);
    if (Name.empty() || ExtractPath(Name).empty())
        return N;
    // A relative name with a folder part is resolved against the working folder by QFileInfo.
    return QFileInfo(N).absoluteFilePath();
}
