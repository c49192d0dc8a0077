#pragma once
// The project file commands (new, open, save as, save) with their dialogs,
// the conversion of file names between their stored (relative to the project
// folder) and full forms, and the window title that names the open project.

#include <QString>
#include <functional>
#include <string>

class QFileDialog;
class QWidget;

class TFileHandling {
public:
    // The dialogs belong to Owner and start in the current folder.
    explicit TFileHandling(QWidget *Owner);

    // The four file commands of the top strip (Ctrl+O opens, Ctrl+S saves).
    void NewProject();
    void Open();
    void SaveAs();
    void Save();
    // Discards the open project and loads Name with Folder as the project
    // folder, then shows the edit page with the first sheet and names the
    // window. A failed load forgets the name; false then.
    bool OpenNamed(const std::string &Name, const std::string &Folder);
    // The dialogs start in the project folder from now on.
    void SetInitialFolder(const QString &Folder);
    // Dialog titles and window title in the language now in force.
    void UpdateLanguage();

    // The window and application title for a new or a named project.
    static void SetCaption(bool Named);
    // "Pelmora", or the project's name without extension, at most 32
    // characters, + " - Pelmora".
    static QString CaptionText(bool Named);

    // Name without its folder when that folder is the project folder.
    static std::string MakeRelative(const std::string &Name);
    // Empty for an empty name; a name with a folder part stays; a bare name
    // lies in the project folder.
    static std::string MakeAbsolute(const std::string &Name);
    // The file a name stored in a project stands for: a full path stays, a
    // relative one lies in the project folder. A relative name that climbs
    // out of the project folder is refused: empty then.
    static std::string ProjectFilePath(const std::string &Name);
    // The folder part of Name with its final separator, or empty.
    static std::string ExtractPath(const std::string &Name);
    // The line a record file gets at each run start: "--- " + date + " " +
    // time + " ---", in the program's default formats (long time "hh:nn.ss").
    static QString RecordHeaderLine();
    // A file name as a field shows it: a bare name as it is (it lies in the
    // project folder), any other with its full path.
    static QString ShownFileName(const std::string &Name);

    // Tells the user that a command failed; a message box unless replaced.
    static std::function<void(const QString &)> ShowError;

    QFileDialog *OpenDialog;
    QFileDialog *SaveDialog;
};

extern TFileHandling *FileHandling;
