#pragma once
// File names as a project stores them: relative to the project folder when the
// file lies in it, full otherwise (a project without a file has no folder: its
// relative names lie in the working folder); how the files they name are
// opened and pictures read; and the header line of a record file.

#include "uRegularFile.h"

#include <QString>
#include <string>

class QFile;
class QImage;
class TReason;

// What reading a picture came to.
enum class TPictureRead {
    Read,
    // No regular file by that name, or none the toolkit reads as a picture.
    NoPicture,
    // A picture, but one too large to be read, or not read into memory.
    NotShown,
};

class TProjectFiles {
public:
    // Name without its folder when that folder is the project folder.
    static std::string MakeRelative(const std::string &Name);
    // Empty for an empty name; a name with a folder part stays; a bare name
    // lies in the project folder.
    static std::string MakeAbsolute(const std::string &Name);
    // The file a name stored in a project stands for: a full path stays, a
    // relative one lies in the project folder, as written, so that the system
    // resolves it as it resolves any name. A relative name whose ".." climb
    // out of the project folder is refused: empty then.
    static std::string ProjectFilePath(const std::string &Name);
    // The file a recorder or the console records into: ProjectFilePath of
    // the name, DefaultRecordFile in the project folder for none.
    static constexpr const char *DefaultRecordFile = "record.dat";
    static std::string RecordFilePath(const std::string &Name);
    // The folder part of Name with its final separator, or empty.
    static std::string ExtractPath(const std::string &Name);
    // The line a record file gets at each run start: "--- " + date + " " +
    // time + " ---", in the program's default formats (long time "hh:nn.ss").
    static QString RecordHeaderLine();
    // Opens File (its name set) as asked, by the rule of OpenRegularFile.
    static bool OpenFile(QFile &File, TFileOpen How);
    // Why OpenFile failed, given errno as it left it: the system's words, or
    // that the name stands for no regular file.
    static TReason OpenFailure(int Error);
    // The file a stored picture name stands for: a name without a folder is
    // taken from the project folder when it is there and from the working
    // folder otherwise; any other name stands as it is.
    static QString PictureFilePath(const std::string &Name);
    // Reads the picture Name stands for (any format the toolkit reads, the
    // name's extension tried first) into Picture, which changes only when
    // that succeeds. A picture of more pixels than the largest instrument
    // holds is not read (NotShown). A file is read once for all who name it
    // (TPictureStore). When it is not read, Failure (if given) names the file
    // in full and, on a line of its own, says why, in the user's language or
    // the system's words; nothing when it is read.
    static TPictureRead ReadPicture(const std::string &Name, QImage &Picture, TReason *Failure = nullptr);
    // A file name as a field shows it: a bare name as it is (it lies in the
    // project folder), any other with its full path.
    static QString ShownFileName(const std::string &Name);
};
