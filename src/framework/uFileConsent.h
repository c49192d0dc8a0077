#pragma once
// A project file, or instruments pasted as text, can name any file the user may
// write. Before such a name empties an existing file outside the project folder
// the user is asked; a name picked in one of the program's own save dialogs,
// which ask before replacing a file, counts as asked.

#include "uLangStrings.h"

#include <string>

namespace ufileconsent {
extern const TResString sfileconsentask;
} // namespace ufileconsent

class TFileConsent {
public:
    // The user picked Path in one of the program's save dialogs.
    static void Approve(const std::string &Path);
    // Whether the file at Path may be created or emptied now: a file that does
    // not exist yet, one in the project folder (the working folder while the
    // project has none) or one approved may; for any other the user is asked
    // through the editor's dialogs, and a yes approves it.
    static bool MayEmpty(const std::string &Path);
    // Forgets every approval (tests).
    static void Clear();
};
