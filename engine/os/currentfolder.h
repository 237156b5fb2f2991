// Paths taken from the process's current folder. An index may hold paths
// without a leading '/' (those of its drive-relative roots, as an index that
// travels on a disc or stick holds them): they name files from the current
// folder, which the program never changes, so that such an index finds its
// files wherever the medium is mounted. Where such a path leaves the program
// (a started program, the clipboard, D-Bus) it is made absolute first.
// Plain functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace os {

// The current folder as raw bytes, without a trailing '/' (except "/");
// empty when it cannot be read (it was removed, say).
std::string CurrentFolder();

// Where path goes on after its leading "./" parts ("././/docs/" goes on at
// "docs/"); 0 when it has none.
std::size_t AfterCurrentFolderPrefix(const std::string& path);

// path taken from the current folder: an empty or absolute path comes back
// as it is; otherwise the current folder, '/' and path with its leading "./"
// parts left out ("docs/a.txt" and "./docs/a.txt" both give
// "<current>/docs/a.txt", "./" gives "<current>/"); its leading ".." parts
// climb from the current folder ("../x" gives "<parent>/x"). A path that
// cannot be made absolute (no current folder) comes back as it is.
std::string AbsolutePath(const std::string& path);

}  // namespace os
