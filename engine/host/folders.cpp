/*
 * Wraps the host's folder-preparing calls, which report an errno, into functions that return the
 * folder or throw CFileException with that errno and the path, and finds the installed data beside
 * the programs.
 */
#include "host/folders.h"

#include "base/exceptions.h"
#include "os/dirlist.h"
#include "os/paths.h"

namespace {

// The call fills in folder and returns 0 or an errno; the exception carries whatever path the call
// left in folder, which may be empty.
std::string Checked(int (*prepare)(std::string&)) {
    std::string folder;
    if (int err = prepare(folder); err != 0)
        throw CFileException(CFileException::CauseFromErrno(err), err, folder);
    return folder;
}

}  // namespace

std::string GetPrivateTempFolder() { return Checked(PreparePrivateTempFolder); }
std::string GetPrivateTempFolderIn(const std::string& parent) {
    std::string folder;
    if (int err = PreparePrivateTempFolderIn(parent, folder); err != 0)
        throw CFileException(CFileException::CauseFromErrno(err), err, folder);
    return folder;
}
std::string GetExecutableFolder() { return Checked(ExecutableFolder); }
std::string GetDataFolder() { return Checked(PrepareDataFolder); }

// Trailing slashes are dropped, though a lone "/" is kept, and then the last part is replaced. For
// example, "/usr/bin/" becomes "/usr/bin" and then "/usr/share/tovrin". An input without a slash,
// such as "", comes back unchanged, and so does one whose candidate is missing or not a folder.
std::string InstalledDataFolder(const std::string& programFolder) {
    std::string programs = programFolder;
    while (programs.size() > 1 && programs.back() == '/') programs.pop_back();
    const std::size_t slash = programs.rfind('/');
    if (slash == std::string::npos) return programFolder;
    const std::string shared = programs.substr(0, slash) + "/share/tovrin";
    DirEntry info;
    if (GetPathInfo(shared, info, true) == 0 && info.type == EntryType::folder) return shared;
    return programFolder;
}
