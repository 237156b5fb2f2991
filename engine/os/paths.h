// The folders Tovrin works in, found the way the desktop expects: the per-user
// private temporary folder under the XDG cache folder, the program folder
// (where the executable lies) and the writable data folder under the XDG data
// folder. Every folder returned ends in '/'. Plain functions without state,
// reading only the environment and the file system; any thread, but the
// environment must not change meanwhile.
// Failures come back as errno values (0 is success) with the path that failed
// in the out parameter; callers turn them into the engine's exceptions.
#pragma once

#include <string>

// The user's home folder: $HOME when it is absolute, else the password
// database's entry; empty when neither is known. No trailing '/'.
std::string HomeFolder();

// Creates (mode 0700) or checks "$XDG_CACHE_HOME/tovrin/tmp/" (the cache folder
// defaults to "$HOME/.cache"). A folder that is a symbolic link or belongs to
// another user is refused (ELOOP, EPERM); one of ours that others may enter is
// closed to them first.
int PreparePrivateTempFolder(std::string& folder);

// The same private folder of ours inside a folder the user chose (absolute;
// its missing levels are created): "<parent>/tovrin-<uid>/", so that what we
// clean up there is never the user's own. A relative parent is EINVAL.
int PreparePrivateTempFolderIn(const std::string& parent, std::string& folder);

// The folder of the running executable, from /proc/self/exe.
int ExecutableFolder(std::string& folder);

// Creates or checks "$XDG_DATA_HOME/tovrin/" (the data folder defaults to
// "$HOME/.local/share").
int PrepareDataFolder(std::string& folder);
