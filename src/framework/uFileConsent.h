#pragma once
// A project file, or instruments pasted as text, can name any file the user may
// write. Before such a name empties or appends to an existing file outside the
// project folder, or makes one there through a link, the user is asked; a name
// picked in one of the program's own save dialogs, which ask before replacing a
// file, counts as asked, and so does a file a record made. A yes holds for the
// file the question named, until a project is loaded or a new one begun: a
// name that leads to another place later, or another file that stands at the
// place by then (one moved there, one made by someone else where the program
// was to make one), is asked about again. The questions are settled before a connection opens, so no
// dialog stands while frames arrive; opening a file only reads the answer.

#include "uLangStrings.h"

#include <string>

namespace ufileconsent {
extern const TResString sfileconsentask;
extern const TResString sfileconsentappend;
extern const TResString sfileconsentasklink;
extern const TResString sfileconsentappendlink;
extern const TResString sfileconsentcreatelink;
} // namespace ufileconsent

class TFileConsent {
public:
    // The user picked Path in one of the program's save dialogs: the file it
    // leads to now is approved.
    static void Approve(const std::string &Path);
    // The program opened Path as Fd to write it, as MayWrite allowed: a yes
    // for the place holds for that file from now on, also one the opening
    // made. A file the opening made (Made) counts as approved.
    static void Opened(const std::string &Path, int Fd, bool Made);
    // Whether the file at Path may be written now without a question: a file
    // that does not exist yet and is not made elsewhere through a link, one in
    // the project folder (a project without a file has none) or one approved.
    // The file is the one Path leads to now; an approved place with another
    // file at it than the one approved counts as not approved.
    static bool MayWrite(const std::string &Path);
    // MayWrite, or else the user is asked through the editor's dialogs whether
    // the file may be appended to or emptied, and a yes approves it. The
    // question names the file written, and the name as given when a link
    // leads elsewhere. A name that is no regular file is never asked about
    // (nor opened).
    static bool Settle(const std::string &Path, bool Append);
    // Where opening Path to write it would land, links followed as the system
    // follows them: the file there, or the place a new one would be made; empty
    // when none can be made (a folder on the way missing, a loop of links).
    static std::string PlaceOfNewFile(const std::string &Path);
    // Whether the file written at Path lies elsewhere than the name spells:
    // a link on the way leads off.
    static bool LeadsElsewhere(const std::string &Path);
    // Forgets every approval: a project loaded, also the same one again, or a
    // new one brings names that are asked about anew.
    static void Clear();
};
