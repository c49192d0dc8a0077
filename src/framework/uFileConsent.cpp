#include "uFileConsent.h"

#include "uFileLoader.h"
#include "uPropertyEditor.h"
#include "uRegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <set>

namespace ufileconsent {
const TResString sfileconsentask("ufileconsent.sfileconsentask",
    "Die Datei\n%1\nliegt außerhalb des Projektordners und würde überschrieben. Überschreiben?");
const TResString sfileconsentappend("ufileconsent.sfileconsentappend",
    "Die Datei\n%1\nliegt außerhalb des Projektordners. Daten daran anhängen?");
const TResString sfileconsentasklink("ufileconsent.sfileconsentasklink",
    "Der Name\n%1\nführt zur Datei\n%2\naußerhalb des Projektordners, die überschrieben würde. Überschreiben?");
const TResString sfileconsentappendlink("ufileconsent.sfileconsentappendlink",
    "Der Name\n%1\nführt zur Datei\n%2\naußerhalb des Projektordners. Daten daran anhängen?");
} // namespace ufileconsent

namespace {

std::set<QString> &Approved()
{
    static std::set<QString> files;
    return files;
}

// One spelling per file for the approvals, also for a file not made yet.
QString FullName(const std::string &Path)
{
    return QDir::cleanPath(QFileInfo(QString::fromStdString(Path)).absoluteFilePath());
}

// Links are followed, so a name in the folder that points out of it is outside.
bool InProjectFolder(const QFileInfo &File)
{
    const QString Folder = ProjectPath.empty() ? QDir::currentPath() : QString::fromStdString(ProjectPath);
    QString Canonical = QFileInfo(Folder).canonicalFilePath();
    if (Canonical.isEmpty())
        return false;
    if (!Canonical.endsWith(u'/'))
        Canonical += u'/';
    return File.canonicalFilePath().startsWith(Canonical);
}

} // namespace

void TFileConsent::Approve(const std::string &Path)
{
    if (!Path.empty())
        Approved().insert(FullName(Path));
}

bool TFileConsent::MayWrite(const std::string &Path)
{
    const QFileInfo File(QString::fromStdString(Path));
    return Path.empty() || !File.exists() || InProjectFolder(File) || Approved().count(FullName(Path));
}

// A name that is no regular file is not asked about: it is not opened anyway.
// A name that leads elsewhere through a link is asked about with the file it
// leads to, which is what would be written.
bool TFileConsent::Settle(const std::string &Path, bool Append)
{
    if (MayWrite(Path))
        return true;
    if (!RegularOrAbsent(Path))
        return false;
    const QString Name = FullName(Path);
    const QString Target = QFileInfo(Name).canonicalFilePath();
    QString Question;
    if (Target != Name)
        Question = (Append ? ufileconsent::sfileconsentappendlink : ufileconsent::sfileconsentasklink)
                       .Text().arg(Name, Target);
    else
        Question = (Append ? ufileconsent::sfileconsentappend : ufileconsent::sfileconsentask).Text().arg(Name);
    if (!TPropertyEditor::Dialogs().Confirm(Question))
        return false;
    Approve(Path);
    return true;
}

void TFileConsent::Clear()
{
    Approved().clear();
}
