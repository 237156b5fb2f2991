// Where an index's skip-word list lives. The name stored in the index is a
// bare file name (without ".txt"); a name that could reach another folder
// (one with '/' or "..") or an empty one stands for the default "skip". The
// user's own lists lie in the writable data folder; a list found only in the
// installed data (beside the programs) is read until the user changes it (an
// import then writes the merged list to the data folder).
// Plain functions; any thread (they read the application's program folder).
#pragma once

#include <string>

// The default skip list.
inline constexpr const char* kDefaultSkipFile = "skip";

// name when it is a bare file name, else "skip".
std::string SafeSkipFileName(const std::string& name);

// The list to read: the data folder's copy, else the installed one, else
// (neither exists) the data folder's path.
std::string FindSkipFile(const std::string& name);
// The list to write, in the data folder; empty when that folder cannot be
// made.
std::string WritableSkipFile(const std::string& name);
