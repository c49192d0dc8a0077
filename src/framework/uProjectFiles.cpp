#include "uProjectFiles.h"

#include "uFileLoader.h"
#include "uPMElementCore.h"
#include "uTrace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {

// The toolkit refuses to read a picture of more than about 33 megapixels; one
// of as many pixels as the largest instrument, at four bytes a pixel, is read
// whole.
constexpr qint64 MaxPicturePixels = qint64(MaxElementExtent) * MaxElementExtent;
constexpr int PictureLimitMB = int((MaxPicturePixels * 4 + (1 << 20) - 1) >> 20);

// A picture of more pixels than that is read scaled down to as many, in
// proportion: no instrument shows more of it.
QSize ReadSize(const QSize &Size)
{
    const double Pixels = double(Size.width()) * Size.height();
    if (!Size.isValid() || Pixels <= double(MaxPicturePixels))
        return Size;
    const double Factor = std::sqrt(double(MaxPicturePixels) / Pixels);
    return QSize(std::max(1, int(Size.width() * Factor)), std::max(1, int(Size.height() * Factor)));
}

} // namespace

std::string TProjectFiles::ExtractPath(const std::string &Name)
{
    const std::size_t P = Name.find_last_of("/\\");
    return P == std::string::npos ? std::string() : Name.substr(0, P + 1);
}

std::string TProjectFiles::MakeRelative(const std::string &Name)
{
    const std::string Folder = ExtractPath(Name);
    if (!Folder.empty() && Folder == ProjectPath)
        return Name.substr(Folder.size());
    return Name;
}

std::string TProjectFiles::MakeAbsolute(const std::string &Name)
{
    if (Name.empty() || !ExtractPath(Name).empty())
        return Name;
    return ProjectPath + Name;
}

std::string TProjectFiles::ProjectFilePath(const std::string &Name)
{
    const QString N = QString::fromStdString(Name);
    if (Name.empty() || QDir::isAbsolutePath(N))
        return Name;
    const QString Clean = QDir::cleanPath(N);
    if (Clean == QStringLiteral("..") || Clean.startsWith(QStringLiteral("../")))
        return std::string();
    return ProjectPath + Clean.toStdString();
}

bool TProjectFiles::OpenFile(QFile &File, TFileOpen How)
{
    const int Fd = OpenRegularFile(QFile::encodeName(File.fileName()).toStdString(), How);
    if (Fd < 0)
        return false;
    QIODevice::OpenMode Mode = QIODevice::ReadOnly;
    if (How == TFileOpen::Create)
        Mode = QIODevice::WriteOnly;
    else if (How == TFileOpen::Append)
        Mode = QIODevice::WriteOnly | QIODevice::Append;
    if (File.open(Fd, Mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(Fd);
    return false;
}

QString TProjectFiles::PictureFilePath(const std::string &Name)
{
    const std::string InProject = MakeAbsolute(Name);
    if (InProject != Name && QFileInfo::exists(QString::fromStdString(InProject)))
        return QString::fromStdString(InProject);
    return QString::fromStdString(Name);
}

// The PNG and JPEG readers scale as they read, so such pictures are read at
// any size; the others read whole first and stop at the memory limit.
TPictureRead TProjectFiles::ReadPicture(const std::string &Name, QImage &Picture)
{
    const QString Path = PictureFilePath(Name);
    QFile File(Path);
    if (!OpenFile(File, TFileOpen::Read))
        return TPictureRead::NoPicture;
    QImageReader::setAllocationLimit(PictureLimitMB);
    QImageReader Reader(&File, QFileInfo(Path).suffix().toLatin1());
    const QSize Size = Reader.size();
    if (ReadSize(Size) != Size)
        Reader.setScaledSize(ReadSize(Size));
    QImage Read;
    if (Reader.read(&Read)) {
        Picture = std::move(Read);
        return TPictureRead::Read;
    }
    if (!Size.isValid())
        return TPictureRead::NoPicture;
    TraceValue("TProjectFiles.ReadPicture:Bild kann nicht gezeigt werden:",
               Path.toStdString() + " " + std::to_string(Size.width()) + "x" + std::to_string(Size.height()));
    return TPictureRead::NotShown;
}

QString TProjectFiles::RecordHeaderLine()
{
    const QDateTime Now = QDateTime::currentDateTime();
    return QStringLiteral("--- ") + Now.toString(QStringLiteral("dd.MM.yyyy")) + u' ' +
           Now.toString(QStringLiteral("hh:mm.ss")) + QStringLiteral(" ---");
}

QString TProjectFiles::ShownFileName(const std::string &Name)
{
    const QString N = QString::fromStdString(Name);
    if (Name.empty() || ExtractPath(Name).empty())
        return N;
    return QFileInfo(N).absoluteFilePath();
}
