#pragma once
// The project file commands (new, open, save as, save) with their dialogs,
// the conversion of file names between their stored (relative to the project
// folder) and full forms, and the window title that names the open project.

#include <QString>
#include <string>

class TFileHandling {
public:
    // Name without its folder when that folder is the project folder.
    static std::string MakeRelative(const std::string &Name);
    // Empty for an empty name; a name with a folder part stays; a bare name
    // lies in the project folder.
    static std::string MakeAbsolute(const std::string &Name);
    // The folder part of Name with its final separator, or empty.
    static std::string ExtractPath(const std::string &Name);
    // "Pelmora", or the project's name without extension, at most 32
    // characters, + " - Pelmora".
    static QString CaptionText(bool Named);
    // A file name as a field shows it: a bare name as it is (it lies in the
    // project folder), any other with its full path.
    static QString ShownFileName(const std::string &Name);
};
