// Private places for copies made from outside data (archive members): a fresh
// folder that only we may enter, and a file in it created exclusively, never
// through a link. Plain functions without state; any thread. Failures come
// back as errno values (0 is success).
#pragma once

#include <string>

namespace os {

// Creates a new folder below parent (which must exist; with or without a
// trailing '/'), named prefix and six random characters, mode 0700; no other
// process can have made or entered it before us. *folder gets its path
// ending in '/'.
int MakePrivateFolder(const std::string& parent, const std::string& prefix, std::string* folder);
// Creates path for writing, mode 0600; fails with EEXIST when anything (a
// file, a folder, a link) already stands there. *fd gets the descriptor,
// which the caller closes (os::CloseFile).
int CreateExclusiveFile(const std::string& path, int* fd);

}  // namespace os
