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
const TResString sfileconsentcreatelink("ufileconsent.sfileconsentcreatelink",
    "Der Name\n%1\nführt zur Datei\n%2\naußerhalb des Projektordners, die angelegt würde. Anlegen?");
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

// Whether a path without links lies in the project folder.
bool InProjectFolder(const QString &Canonical)
{
    const QString Folder = ProjectPath.empty() ? QDir::currentPath() : QString::fromStdString(ProjectPath);
    QString CanonicalFolder = QFileInfo(Folder).canonicalFilePath();
    if (CanonicalFolder.isEmpty() || Canonical.isEmpty())
        return false;
    if (!CanonicalFolder.endsWith(u'/'))
        CanonicalFolder += u'/';
    return Canonical.startsWith(CanonicalFolder);
}

// Where a file not there yet would be made: the links of the name and of its
// folders followed. Empty when its folder does not exist, so it cannot be made.
QString PlaceOfNewFile(const QString &Name)
{
    QString Place = Name;
    // As the system gives up on a loop of links.
    for (int Hop = 0; Hop < 40 && QFileInfo(Place).isSymLink(); ++Hop)
        Place = QFileInfo(Place).symLinkTarget();
    const QFileInfo File(Place);
    const QString Folder = QFileInfo(File.absolutePath()).canonicalFilePath();
    return Folder.isEmpty() ? QString() : QDir(Folder).filePath(File.fileName());
}

// The file that writing Name would change or make, links followed; empty when
// there is none and none can be made.
QString TargetOf(const QString &Name)
{
    const QFileInfo File(Name);
    return File.exists() ? File.canonicalFilePath() : PlaceOfNewFile(Name);
}

} // namespace

void TFileConsent::Approve(const std::string &Path)
{
    if (!Path.empty())
        Approved().insert(FullName(Path));
}

// A new file is made where its name says without a question, as a save dialog
// makes one; made elsewhere through a link, out of the project folder, it is
// asked about as a file that is there.
bool TFileConsent::MayWrite(const std::string &Path)
{
    const QString Name = FullName(Path);
    if (Path.empty() || Approved().count(Name))
        return true;
    const QString Target = TargetOf(Name);
    if (!QFileInfo::exists(Name) && (Target.isEmpty() || Target == Name))
        return true;
    return InProjectFolder(Target);
}

// A name that is no regular file is not asked about: it is not opened anyway.
// A name that leads elsewhere through a link is asked about with the file it
// leads to, which is what would be written or made.
bool TFileConsent::Settle(const std::string &Path, bool Append)
{
    if (MayWrite(Path))
        return true;
    if (!RegularOrAbsent(Path))
        return false;
    const QString Name = FullName(Path);
    const QString Target = TargetOf(Name);
    QString Question;
    if (!QFileInfo::exists(Name))
        Question = ufileconsent::sfileconsentcreatelink.Text().arg(Name, Target);
    else if (Target != Name)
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
