// SelectedFile: what the file commands need to know of one row of the
// results list, taken from the list when a command starts, so that the
// commands never hold pointers into the index's stores. A value type.
// The rows of a drive-relative root hold relative paths, taken from the
// current folder; WithAbsolutePaths makes them absolute for the commands
// that hand them to other programs.
#pragma once

#include <string>

#include "base/types.h"

struct SelectedFile {
    std::string path;    // the full path (a folder entry's own path, ending in '/')
    std::string name;    // the record text: the bare name, the full path for a folder entry
    std::string folder;  // the folder without its trailing '/'
    std::string volume;  // the volume label
    bool isFolder = false;
    DWORD record = 0;        // the file record
    DWORD folderRecord = 0;  // its folder record (0 when none)
};

// The row with its path and folder (and a folder entry's name, its path)
// made absolute from the current folder.
SelectedFile WithAbsolutePaths(SelectedFile row);
