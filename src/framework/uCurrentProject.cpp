#include "uCurrentProject.h"

#include "uProjectFiles.h"

#include <QDir>

namespace {

struct TState {
    std::string File, Folder, Last;
    bool CutShort = false;
};

TState &State()
{
    static TState S;
    return S;
}

// The file, its folder and the last project, all at once.
void Bind(const std::string &Name, bool CutShort)
{
    TState &S = State();
    S.File = Name;
    S.Folder = TProjectFiles::ExtractPath(Name);
    S.Last = Name;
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
    State().CutShort = false;
}

void TCurrentProject::TakeFolder(const std::string &Folder)
{
    if (State().File.empty())
        State().Folder = Folder;
}

void TCurrentProject::Remember(const std::string &Name)
{
    const std::string InFolder = TProjectFiles::MakeAbsolute(Name);
    State().Last = InFolder.empty() ? InFolder
                                    : QDir::current().absoluteFilePath(QString::fromStdString(InFolder)).toStdString();
}

std::string TCurrentProject::LastFolder()
{
    const TState &S = State();
    return S.Last.empty() ? S.Folder : TProjectFiles::ExtractPath(S.Last);
}

std::string TCurrentProject::LastName()
{
    const std::string &Last = State().Last;
    return Last.substr(TProjectFiles::ExtractPath(Last).size());
}

void TCurrentProject::Reset() { State() = TState(); }
