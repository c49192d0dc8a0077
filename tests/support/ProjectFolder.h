#pragma once
// A project folder without a project file, as after a start whose settings
// name that folder: where the project's relative names lie.

#include "uCurrentProject.h"

#include <string>

// The project shown has no file and lies in Folder (ending with "/", or
// empty for none) from now on.
inline void UseProjectFolder(const std::string &Folder)
{
    TCurrentProject::Reset();
    TCurrentProject::TakeFolder(Folder);
}
