// Moving a file or folder to the desktop's trash, the freedesktop.org way:
// the object moves into "$XDG_DATA_HOME/Trash/
// files" under a free name, beside an info file that records its original
// path (percent-encoded raw bytes, so any name restores) and the deletion
// time. Only the home trash is used: an object on another file system is
// refused with EXDEV (the caller may offer another way). Plain function;
// any thread.
#pragma once

#include <string>

namespace os {

// 0 once path lies in the trash, else the errno; nothing changes on failure.
int MoveToTrash(const std::string& path);
// The home trash folder ("$XDG_DATA_HOME/Trash", ending in '/'); empty when
// no home folder is known.
std::string HomeTrashFolder();

// A path percent-encoded byte by byte, as trash info files and file URIs
// write it: letters, digits, '/', '-', '_', '.' and '~' stay as they are.
std::string PercentEncodedPath(const std::string& path);

}  // namespace os
