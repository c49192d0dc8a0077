#pragma once
// A project folder: the folder of the file the project shown was read from,
// where the project's relative names lie.

#include "uCurrentProject.h"

#include <string>

// The project shown was read from "project.pelm" in Folder (ending with "/")
// from now on; for an empty Folder it has no file, and so no folder.
inline void UseProjectFolder(const std::string &Folder)
{
    TCurrentProject::Reset();
    if (!Folder.empty())
        TCurrentProject::ReadFrom(Folder + "project.pelm", false);
}
