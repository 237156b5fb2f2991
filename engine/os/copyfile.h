// Copying and moving files for the file commands (Copy To, the copies of
// archive members, generated scripts): a copy goes to a temporary sibling of
// the target and is renamed over it only when every byte is written, so an
// interrupted copy never destroys the file it replaces; the copy keeps the
// source's permission bits and modification time. Only regular files are
// copied (a FIFO or device would hang or never end). Also the few folder and
// link operations a folder copy needs. Plain functions without state; any
// thread. Failures come back as errno values (0 is success).
#pragma once

#include <string>

namespace os {

// Copies the regular file source (a link to one is followed) over target.
// EINVAL when source is not a regular file; EISDIR when target is a folder.
int CopyFileReplacing(const std::string& source, const std::string& target);
// Renames from over to; across file systems the file is copied
// (CopyFileReplacing) and from removed afterwards.
int MoveFileReplacing(const std::string& from, const std::string& to);
// Renames from to to only when nothing stands at to (EEXIST otherwise).
int RenameNoReplace(const std::string& from, const std::string& to);

// Creates one folder (mode 0777 less the umask); EEXIST when anything stands
// there.
int MakeFolder(const std::string& path);
// The link's own text, never what it points to.
int ReadLink(const std::string& path, std::string& target);
// Creates a symbolic link at path holding target.
int MakeLink(const std::string& target, const std::string& path);
// The absolute path without links, "." or ".." parts; the path must exist.
int ResolvePath(const std::string& path, std::string& resolved);
// Takes every write permission away (the user still deletes the file).
int MakeReadOnly(const std::string& path);

}  // namespace os
