// The XDG configuration folders (settings, schedules) and the small folder
// operations that placing files in them needs; the cache and data folders
// are in os/paths.h. A variable that is unset, empty or not an absolute path
// falls back to the default below the home folder (HomeFolder). Results carry
// no trailing '/'; an empty result means no home folder could be found. Any
// thread (the environment must not change meanwhile).
#pragma once

#include <string>

// $XDG_CONFIG_HOME, default ~/.config.
std::string XdgConfigHome();
// The system-wide configuration folder.
inline constexpr const char* kXdgSystemConfigDir = "/etc/xdg";

// Creates a folder and the missing folders above it with the given mode
// (less the umask). True when the folder exists afterwards; else false with
// the errno in err.
bool CreateFolderPath(const std::string& path, unsigned mode, int& err);
// Whether this process could create, replace and rename files in the folder.
bool CanWriteInFolder(const std::string& path);
// Whether a file could be created or replaced: its folder is writable (or,
// when the folder is missing, the nearest folder above it that exists) and,
// when the file exists, it is a regular file this process may write.
bool CanReplaceFile(const std::string& path);
