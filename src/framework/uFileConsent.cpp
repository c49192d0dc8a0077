#include "uFileConsent.h"

#include "uCurrentProject.h"
#include "uPropertyEditor.h"
#include "uRegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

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

// A file by what the system knows it as, whatever its name: its device and
// inode. Unknown for a place where no file stood when it was approved.
struct TFileId {
    dev_t Device = 0;
    ino_t Node = 0;
    bool Known = false;
    bool operator==(const TFileId &) const = default;
};

TFileId IdOf(const struct stat &St)
{
    return {St.st_dev, St.st_ino, true};
}

// The file at a place without links; unknown when there is none.
TFileId IdAt(const QString &Place)
{
    struct stat St{};
    return ::stat(QFile::encodeName(Place).constData(), &St) == 0 ? IdOf(St) : TFileId{};
}

// The files the user said yes to, each by its place as the system names it
// (no link on the way) and by its identity: a yes holds for the file the
// question named, not for a name that may lead elsewhere later, nor for
// another file moved to its place.
std::map<QString, TFileId> &Approved()
{
    static std::map<QString, TFileId> files;
    return files;
}

// Whether a yes holds for what stands at Target now. Where nothing stands, a
// file is made, which costs no one anything. A place approved while empty
// holds for the file the program makes there (Opened), not for one that
// someone else put there meanwhile.
bool ApprovedNow(const QString &Target)
{
    const auto It = Approved().find(Target);
    if (It == Approved().end())
        return false;
    const TFileId Now = IdAt(Target);
    return !Now.Known || Now == It->second;
}

// The name as the user wrote it, made full: what the question shows as the
// name. Its ".." are left as they are, for they leave the folder a link on the
// way leads to, not the one the name spells.
QString WrittenName(const std::string &Path)
{
    const QString Name = QString::fromStdString(Path);
    return QDir::isAbsolutePath(Name) ? Name : QDir::currentPath() + u'/' + Name;
}

// Whether a file made at Target lies where its name spells, no link on the
// way leading off.
bool WhereSpelled(const std::string &Path, const QString &Target)
{
    return Target == QDir::cleanPath(WrittenName(Path));
}

// Whether a path without links lies in the project folder. A project
// without a file has no folder: nothing lies in it.
bool InProjectFolder(const QString &Canonical)
{
    const std::string &Project = TCurrentProject::Folder();
    if (Project.empty())
        return false;
    QString CanonicalFolder = QFileInfo(QString::fromStdString(Project)).canonicalFilePath();
    if (CanonicalFolder.isEmpty() || Canonical.isEmpty())
        return false;
    if (!CanonicalFolder.endsWith(u'/'))
        CanonicalFolder += u'/';
    return Canonical.startsWith(CanonicalFolder);
}

// The names of a path, in order; empty ones (of "//" or a last "/") left out.
std::deque<std::string> NamesOf(const std::string &Path)
{
    std::deque<std::string> Names;
    for (std::size_t Start = 0; Start < Path.size();) {
        const std::size_t End = std::min(Path.find('/', Start), Path.size());
        if (End > Start)
            Names.push_back(Path.substr(Start, End - Start));
        Start = End + 1;
    }
    return Names;
}

// What the link at Place holds; empty when it cannot be read.
std::string LinkText(const std::string &Place)
{
    std::string Text(PATH_MAX, '\0');
    const ssize_t Length = ::readlink(Place.c_str(), Text.data(), Text.size());
    if (Length <= 0 || std::size_t(Length) >= Text.size())
        return std::string();
    Text.resize(std::size_t(Length));
    return Text;
}

// The file that writing Path would change or make; empty when there is none
// and none can be made.
QString TargetOf(const std::string &Path)
{
    return QString::fromStdString(TFileConsent::PlaceOfNewFile(Path));
}

bool Exists(const QString &Target)
{
    return !Target.isEmpty() && QFileInfo::exists(Target);
}

} // namespace

void TFileConsent::Approve(const std::string &Path)
{
    const QString Target = TargetOf(Path);
    if (!Target.isEmpty())
        Approved()[Target] = IdAt(Target);
}

// A file the program made holds nothing but what it wrote: writing it again
// takes no question, as long as the yes a question would give holds.
void TFileConsent::Opened(const std::string &Path, int Fd, bool Made)
{
    struct stat St{};
    if (::fstat(Fd, &St) != 0)
        return;
    const QString Target = TargetOf(Path);
    const auto It = Approved().find(Target);
    if (It != Approved().end())
        It->second = IdOf(St);
    else if (Made && !Target.isEmpty())
        Approved()[Target] = IdOf(St);
}

// A new file is made where its name says without a question, as a save dialog
// makes one; made elsewhere through a link, out of the project folder, it is
// asked about as a file that is there.
bool TFileConsent::MayWrite(const std::string &Path)
{
    const QString Target = TargetOf(Path);
    if (Target.isEmpty() || ApprovedNow(Target))
        return true;
    if (!Exists(Target) && WhereSpelled(Path, Target))
        return true;
    return InProjectFolder(Target);
}

// A name that is no regular file is not asked about: it is not opened anyway.
// A name that leads elsewhere through a link is asked about with the file it
// leads to, which is what would be written or made; the yes is kept for that
// file.
bool TFileConsent::Settle(const std::string &Path, bool Append)
{
    if (MayWrite(Path))
        return true;
    if (!RegularOrAbsent(Path))
        return false;
    const QString Name = WrittenName(Path);
    const QString Target = TargetOf(Path);
    QString Question;
    if (!Exists(Target))
        Question = ufileconsent::sfileconsentcreatelink.Text().arg(Name, Target);
    else if (!WhereSpelled(Path, Target))
        Question = (Append ? ufileconsent::sfileconsentappendlink : ufileconsent::sfileconsentasklink)
                       .Text().arg(Name, Target);
    else
        Question = (Append ? ufileconsent::sfileconsentappend : ufileconsent::sfileconsentask).Text().arg(Target);
    if (!TPropertyEditor::Dialogs().Confirm(Question))
        return false;
    Approved()[Target] = IdAt(Target);
    return true;
}

// Each name is looked up in the folder reached so far, which never holds a
// link: a link's text is read and its names take the link's place, so a
// relative one starts from the folder where the link lies and its ".." leaves
// that folder, not the one the path spells. The last name, when it is a link,
// is followed too: opening to write makes the file a dangling link leads to.
std::string TFileConsent::PlaceOfNewFile(const std::string &Path)
{
    constexpr int MaxLinks = 40; // where the system gives up on a loop of links
    if (Path.empty())
        return std::string();
    std::string Folder; // reached so far; empty for the root
    if (Path.front() != '/') {
        char Current[PATH_MAX];
        if (!::getcwd(Current, sizeof Current))
            return std::string();
        Folder = std::string(Current) == "/" ? std::string() : Current;
    }
    std::deque<std::string> Names = NamesOf(Path);
    int Links = 0;
    while (!Names.empty()) {
        const std::string Name = std::move(Names.front());
        Names.pop_front();
        if (Name == ".")
            continue;
        if (Name == "..") {
            Folder.erase(std::min(Folder.rfind('/'), Folder.size()));
            continue;
        }
        const std::string Place = Folder + "/" + Name;
        struct stat St {};
        if (::lstat(Place.c_str(), &St) != 0)
            return errno == ENOENT && Names.empty() ? Place : std::string();
        if (S_ISLNK(St.st_mode)) {
            const std::string Text = LinkText(Place);
            if (++Links > MaxLinks || Text.empty())
                return std::string();
            if (Text.front() == '/')
                Folder.clear();
            const std::deque<std::string> More = NamesOf(Text);
            Names.insert(Names.begin(), More.begin(), More.end());
        } else if (Names.empty() || S_ISDIR(St.st_mode)) {
            Folder = Place;
        } else {
            return std::string(); // a file where a folder should be
        }
    }
    return Folder.empty() ? std::string("/") : Folder;
}

bool TFileConsent::LeadsElsewhere(const std::string &Path)
{
    const QString Target = TargetOf(Path);
    return !Target.isEmpty() && !WhereSpelled(Path, Target);
}

void TFileConsent::Clear()
{
    Approved().clear();
}
