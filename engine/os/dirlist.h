// Folder listing for the OS layer: the entries of one folder in byte order of
// their names, each with its type as lstat reports it (a symbolic link is a
// link, never what it points to), size, modification time and whether the
// owner may write it. "." and ".." are never listed. Also the removal of an
// empty folder. Plain functions without state; any thread.
// Failures come back as errno values (0 is success); callers turn them into
// the engine's exceptions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class EntryType { file, folder, link, other };

struct DirEntry {
    std::string name;  // the raw file-system bytes of the entry's name
    EntryType type = EntryType::other;
    std::uint64_t size = 0;      // bytes; 0 for folders and others
    std::int64_t mtime = 0;      // seconds since 1970
    bool ownerWritable = false;  // the owner's write bit
    std::uint64_t device = 0;    // with inode: which object this is
    std::uint64_t inode = 0;
};

// Lists folder (with or without a trailing '/'). With refuseLink a folder that
// is itself a symbolic link is not listed (ELOOP or ENOTDIR). An entry that
// vanishes while the folder is read is left out.
int ListFolder(const std::string& folder, std::vector<DirEntry>& entries, bool refuseLink = false);

// The names alone of folder's entries, in the order the system gives them
// ("." and ".." left out): nothing is looked up per entry, for a scan that
// picks a few names out of a folder that may hold many.
int ListNames(const std::string& folder, std::vector<std::string>& names);

// What lstat says of path (a trailing '/' is ignored, so a link stays a link),
// or with follow what stat says of the object path leads to. The name of the
// result is left empty.
int GetPathInfo(const std::string& path, DirEntry& info, bool follow = false);

// Removes path when it is an empty folder (rmdir: never a link, never a file).
int RemoveFolder(const std::string& path);
