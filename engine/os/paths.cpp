/*
 * Finds and creates the per-user folders: each XDG base is an absolute environment value or the
 * home folder plus a fixed suffix, missing levels are made one prefix at a time, and private
 * folders are checked through an O_NOFOLLOW descriptor for owner and mode. Errors come back as
 * errno values, and the out string still names the path that failed.
 */
#include "os/paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};  // relative values are to be ignored
    return value;
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// mkdir -p: the missing folders of path are created with mode.
int MakeFolders(const std::string& path, mode_t mode) {
    // Each '/' and the end of path close a prefix to create, and a prefix ending in '/' is
    // skipped: "/a/b/" gives mkdir("/a"), then mkdir("/a/b"). A plain file at a level also counts
    // as EEXIST here and only fails at a later step.
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        if (part.empty() || part.back() == '/') continue;
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return errno;
    }
    return 0;
}

// Base folder of an XDG kind: $variable, else $HOME + fallback. Ends in '/'.
int XdgBase(const char* variable, const char* fallback, std::string& base) {
    base = AbsoluteEnv(variable);
    if (base.empty()) {
        std::string home = HomeFolder();
        if (home.empty()) return ENOENT;
        base = home + fallback;
    }
    base = WithSlash(base);
    return 0;
}

// A folder of our own that we keep private: not a link, ours, mode 0700.
int CheckPrivate(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A link opened with O_NOFOLLOW and O_DIRECTORY may fail as ENOTDIR, so that is reported as
    // ELOOP; a plain file at path is reported as ELOOP too.
    if (fd < 0) return errno == ENOTDIR ? ELOOP : errno;
    struct stat st;
    int err = 0;
    if (fstat(fd, &st) != 0)
        err = errno;
    else if (st.st_uid != geteuid())
        err = EPERM;
    else if ((st.st_mode & 0777) != 0700 && fchmod(fd, 0700) != 0)
        err = errno;
    close(fd);
    return err;
}

}  // namespace

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (home.empty()) {
        // getpwuid_r writes the entry's strings into this buffer; an entry larger than 16384 bytes
        // makes the call fail and leaves home empty.
        std::vector<char> buffer(16384);
        passwd pw;
        passwd* found = nullptr;
        if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

int PreparePrivateTempFolder(std::string& folder) {
    std::string base;
    int err = XdgBase("XDG_CACHE_HOME", "/.cache", base);
    if (err != 0) {
        folder.clear();
        return err;
    }
    const std::string tovrin = base + "tovrin";
    folder = tovrin + "/tmp";
    // From here each failure reports the tovrin level, not tmp, because that is the level that
    // failed.
    if ((err = MakeFolders(tovrin, 0700)) != 0) {
        folder = tovrin + "/";
        return err;
    }
    // The parent must be ours too: whoever owns it could swap our folder.
    struct stat st;
    if (lstat(tovrin.c_str(), &st) != 0) {
        folder = tovrin + "/";
        return errno;
    }
    // lstat, not stat, so a link at the tovrin level is refused as ELOOP instead of being
    // followed.
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        folder = tovrin + "/";
        return S_ISLNK(st.st_mode) ? ELOOP : (S_ISDIR(st.st_mode) ? EPERM : ENOTDIR);
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        err = errno;
        folder += '/';
        return err;
    }
    err = CheckPrivate(folder);
    folder += '/';
    return err;
}

int PreparePrivateTempFolderIn(const std::string& parent, std::string& folder) {
    folder = WithSlash(parent);
    if (parent.empty() || parent[0] != '/') return EINVAL;
    if (int err = MakeFolders(folder, 0700); err != 0) return err;
    // The effective uid in the name keeps users who share one parent in separate folders.
    folder += "tovrin-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int err = errno;
        folder += '/';
        return err;
    }
    const int err = CheckPrivate(folder);
    folder += '/';
    return err;
}

int ExecutableFolder(std::string& folder) {
    folder.clear();
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return errno;
        // n equal to the buffer size may be a cut-off target, so the buffer doubles and readlink
        // runs again.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string exe(buffer.data(), static_cast<std::size_t>(n));
            std::size_t slash = exe.rfind('/');
            if (slash == std::string::npos) return ENOENT;
            folder = exe.substr(0, slash + 1);
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int PrepareDataFolder(std::string& folder) {
    std::string base;
    int err = XdgBase("XDG_DATA_HOME", "/.local/share", base);
    if (err != 0) {
        folder.clear();
        return err;
    }
    folder = base + "tovrin/";
    if ((err = MakeFolders(folder, 0755)) != 0) return err;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}
