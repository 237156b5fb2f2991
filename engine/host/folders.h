// The folders of the host, for start-up code and tools: the private temporary
// folder, the program folder and the writable data folder, each ending in '/'.
// Throw CFileException (with errno and the path) when a folder cannot be made
// or is not safe to use. Any thread.
#pragma once

#include <string>

std::string GetPrivateTempFolder();
// The private folder of ours inside a folder the user chose.
std::string GetPrivateTempFolderIn(const std::string& parent);
std::string GetExecutableFolder();
std::string GetDataFolder();

// Where the data installed with the programs lies (skip words, include list,
// help pages, search templates): <prefix>/share/tovrin beside the
// <prefix>/bin that holds the programs, else the program folder itself (a
// build folder, or the programs on a medium). Never throws; no trailing '/'
// is added or removed.
std::string InstalledDataFolder(const std::string& programFolder);
