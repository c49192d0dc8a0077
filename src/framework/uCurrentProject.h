#pragma once
// Which project is open: the file it was read from or last written to, and
// the project folder, in which its relative names (record files, pictures,
// look-up tables) lie and its files may be written without a question; and
// the last project, which the settings file names for the next start. The
// file and the folder change together, and only once a project file was
// really read or written: an open that is refused or a save that fails leaves
// them, the last project and the title as they were. A project without a
// file has no folder: its relative names lie in the working folder, and none
// of its files is written without a question.

#include <string>

class TCurrentProject {
public:
    // The open project's file, full; empty while the project shown has none.
    static const std::string &File();
    // The project folder, full and ending with a folder separator: the folder
    // of the project's file; empty while the project shown has none.
    static const std::string &Folder();
    // The project last read or written, full, or the one the settings named;
    // empty when there is none. A new project or a refused open keeps it.
    static const std::string &Last();
    // Whether the open project's file ended inside a line when it was read:
    // it may have been cut short, so a save over it asks first. Every file
    // the program writes ends with a line end.
    static bool CutShort();

    // The project was read from Name, which ended inside a line when CutShort.
    static void ReadFrom(const std::string &Name, bool CutShort);
    // The project was written to Name, whole.
    static void WrittenTo(const std::string &Name);
    // The project shown has no file, and so no folder, from now on: a new
    // project, or the open one discarded by an open that was refused. The
    // last project stays.
    static void Discard();

    // What the settings file names: the folder of the last project, and the
    // last project, made full against that folder and then against the
    // working folder.
    static void TakeFolder(const std::string &Folder);
    static void Remember(const std::string &Name);
    // The folder the settings write for the last project, and its name in
    // that folder: the last project's own, or the folder the settings named
    // when there is none.
    static std::string LastFolder();
    static std::string LastName();
    // Where the file dialogs start: the project folder, or, while the project
    // shown has none, the last project's folder.
    static std::string DialogFolder();

    // Nothing named, as at the program's start.
    static void Reset();
};
