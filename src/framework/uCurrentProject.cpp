#include "uCurrentProject.h"

#include "uProjectFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct TState {
    std::string File, Folder, Last;
    // The folder the settings named, for a last project named without one.
    std::string LastNamedFolder;
    bool CutShort = false;
};

TState &State()
{
    static TState S;
    return S;
}

// A name as the system found the file: a full name without "." and ".."
// stays as given; any other lies in the folder the system resolved its
// folder part to, from the working folder of the moment. So the project's
// folder is the one its file was read from or written to, later working
// folders and the spelling of the name aside.
std::string FullName(const std::string &Name)
{
    const QString Given = QString::fromStdString(Name);
    if (QDir::isAbsolutePath(Given) && QDir::cleanPath(Given) == Given)
        return Name;
    const QFileInfo File(Given);
    const QString Folder = QFileInfo(File.path()).canonicalFilePath();
    if (Folder.isEmpty())
        return QDir::cleanPath(File.absoluteFilePath()).toStdString();
    return (Folder.endsWith(u'/') ? Folder : Folder + u'/').toStdString() + File.fileName().toStdString();
}

// The file, its folder and the last project, all at once.
void Bind(const std::string &Name, bool CutShort)
{
    TState &S = State();
    S.File = FullName(Name);
    S.Folder = TProjectFiles::ExtractPath(S.File);
    S.Last = S.File;
    S.CutShort = CutShort;
}

} // namespace

const std::string &TCurrentProject::File() { return State().File; }
const std::string &TCurrentProject::Folder() { return State().Folder; }
const std::string &TCurrentProject::Last() { return State().Last; }
bool TCurrentProject::CutShort() { return State().CutShort; }

void TCurrentProject::ReadFrom(const std::string &Name, bool CutShort) { Bind(Name, CutShort); }

void TCurrentProject::WrittenTo(const std::string &Name) { Bind(Name, false); }

void TCurrentProject::Discard()
{
    State().File.clear();
    State().Folder.clear();
    State().CutShort = false;
}

void TCurrentProject::TakeFolder(const std::string &Folder) { State().LastNamedFolder = Folder; }

void TCurrentProject::Remember(const std::string &Name)
{
    if (Name.empty()) {
        State().Last.clear();
        return;
    }
    const std::string InFolder =
        TProjectFiles::ExtractPath(Name).empty() ? State().LastNamedFolder + Name : Name;
    State().Last = QDir::current().absoluteFilePath(QString::fromStdString(InFolder)).toStdString();
}

std::string TCurrentProject::LastFolder()
{
    const TState &S = State();
    return S.Last.empty() ? S.LastNamedFolder : TProjectFiles::ExtractPath(S.Last);
}

std::string TCurrentProject::LastName()
{
    const std::string &Last = State().Last;
    return Last.substr(TProjectFiles::ExtractPath(Last).size());
}

std::string TCurrentProject::DialogFolder()
{
    return State().Folder.empty() ? LastFolder() : State().Folder;
}

void TCurrentProject::Reset() { State() = TState(); }
