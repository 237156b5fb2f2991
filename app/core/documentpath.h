// Index document paths as the main program keeps them: absolute and normal
// (no "." or ".." parts, no doubled slashes), and whether two paths name the
// one file (equal when normal, or the same file through a link or another
// name), so that one index is never open under two names. Any thread.
#pragma once

#include <string>

// Absolute (a relative path is taken from the current folder) and lexically
// normal; a trailing '/' goes, except for the root. Empty stays empty.
std::string NormalDocumentPath(const std::string& path);

// Whether a and b (either may be relative) name the same file. An empty
// path names none.
bool IsSameDocument(const std::string& a, const std::string& b);

// The document's title as the main window and the Search dialog show it:
// the file name, "Untitled" for an index never saved.
std::string DocumentTitle(const std::string& path);
