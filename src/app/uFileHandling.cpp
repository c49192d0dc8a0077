#include "uFileHandling.h"

#include "uFileLoader.h"

#include <QFileInfo>

namespace {

const QString AppTitle = QStringLiteral("Pelmora");
constexpr int MaxCaptionChars = 32;

} // namespace

std::string TFileHandling::ExtractPath(const std::string &Name)
{
    const std::size_t P = Name.find_last_of("/\\");
    return P == std::string::npos ? std::string() : Name.substr(0, P + 1);
}

std::string TFileHandling::MakeRelative(const std::string &Name)
{
    const std::string Folder = ExtractPath(Name);
    if (!Folder.empty() && Folder == ProjectPath)
        return Name.substr(Folder.size());
    return Name;
}

std::string TFileHandling::MakeAbsolute(const std::string &Name)
{
    if (Name.empty() || !ExtractPath(Name).empty())
        return Name;
    return ProjectPath + Name;
}

// The extension goes, a point in a folder name stays.
QString TFileHandling::CaptionText(bool Named)
{
    if (!Named)
        return AppTitle;
    const std::string Rel = MakeRelative(LastProjectFile);
    const std::size_t Dot = Rel.find_last_of('.');
    const std::size_t Sep = Rel.find_last_of("/\\");
    const bool HasExt = Dot != std::string::npos && (Sep == std::string::npos || Dot > Sep);
    const QString Stem = QString::fromStdString(HasExt ? Rel.substr(0, Dot) : Rel);
    return Stem.left(MaxCaptionChars) + QStringLiteral(" - ") + AppTitle;
}

QString TFileHandling::ShownFileName(const std::string &Name)
{
    const QString N = QString::fromStdString(Name);
    if (Name.empty() || ExtractPath(Name).empty())
        return N;
    return QFileInfo(N).absoluteFilePath();
}
