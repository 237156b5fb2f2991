/*
 * Builds configuration folder paths from XDG variables, falling back to a folder below the home
 * folder. It also creates folder chains and checks whether a file in them could be written or
 * replaced.
 */
#include "os/xdg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/paths.h"

namespace {

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string BaseFolder(const char* variable, const char* belowHome) {
    const char* value = std::getenv(variable);
    // Only an absolute value is used, so an unset, empty or relative variable falls back to the
    // home folder.
    if (value && value[0] == '/') return WithoutTrailingSlash(value);
    std::string home = HomeFolder();
    if (home.empty()) return {};
    return WithoutTrailingSlash(home) + belowHome;
}

// For example "a" gives ".", "/a" gives "/" and "/a/b" gives "/a".
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }

bool CreateFolderPath(const std::string& path, unsigned mode, int& err) {
    err = 0;
    struct stat st;
    // An existing folder succeeds at once. An existing non-folder gives ENOTDIR.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        err = ENOTDIR;
        return false;
    }
    std::string parent = FolderOf(path);
    // Recursion creates the ancestors first and stops at "." and "/", which are never created.
    if (parent != path && parent != "." && parent != "/" && !CreateFolderPath(parent, mode, err))
        return false;
    // EEXIST counts as success, which covers a folder created by another process since the stat
    // above.
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST) return true;
    err = errno;
    return false;
}

bool CanWriteInFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool CanReplaceFile(const std::string& path) {
    struct stat st;
    std::string folder = FolderOf(path);
    // Climbs past missing folders until a stat succeeds, fails for another reason, or reaches "/"
    // or ".".
    while (::stat(folder.c_str(), &st) != 0 && errno == ENOENT && folder != "/" && folder != ".")
        folder = FolderOf(folder);
    if (!CanWriteInFolder(folder)) return false;
    // lstat does not follow links. A missing file can be created and counts as replaceable, while
    // a link at the path is not a regular file and so fails the check below.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}
