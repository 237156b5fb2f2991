/*
 * Reads folders and single paths with POSIX calls and reports them as DirEntry values, returning 0
 * or an errno. ListFolder opens the folder once and lstats each name relative to that descriptor,
 * so every name is looked up in the folder that was opened; FillFromStat turns each stat into a
 * DirEntry. ListNames reads the names alone, with no lookup per entry. GetPathInfo and
 * RemoveFolder work on a single path and cut trailing slashes wherever a link must stay a link.
 */
#include "os/dirlist.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path without trailing slashes, which would make the kernel follow a
// final symbolic link; "/" stays "/".
std::string WithoutTrailingSlash(const std::string& path) {
    std::string result = path;
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

void FillFromStat(const struct stat& st, DirEntry& entry) {
    if (S_ISREG(st.st_mode))
        entry.type = EntryType::file;
    else if (S_ISDIR(st.st_mode))
        entry.type = EntryType::folder;
    else if (S_ISLNK(st.st_mode))
        entry.type = EntryType::link;
    else
        entry.type = EntryType::other;
    // For a link, lstat's st_size is the length of its stored target text, not the size of what it
    // points to.
    entry.size = entry.type == EntryType::file || entry.type == EntryType::link
                     ? static_cast<std::uint64_t>(st.st_size)
                     : 0;
    entry.mtime = static_cast<std::int64_t>(st.st_mtime);
    entry.ownerWritable = (st.st_mode & S_IWUSR) != 0;
    entry.device = static_cast<std::uint64_t>(st.st_dev);
    entry.inode = static_cast<std::uint64_t>(st.st_ino);
}

}  // namespace

int ListFolder(const std::string& folder, std::vector<DirEntry>& entries, bool refuseLink) {
    entries.clear();
    if (folder.empty()) return ENOENT;
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (refuseLink) flags |= O_NOFOLLOW;
    // O_NOFOLLOW refuses a link only in the final component, and trailing slashes would make the
    // kernel resolve that link, so they are cut first.
    const std::string path = refuseLink ? WithoutTrailingSlash(folder) : folder;
    int fd = open(path.c_str(), flags);
    if (fd < 0) return errno;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        int err = errno;
        close(fd);
        return err;
    }
    int err = 0;
    for (;;) {
        // errno is cleared first because readdir returns null both at the end and on failure; only
        // a set errno marks a failure.
        errno = 0;
        dirent* d = readdir(dir);
        if (!d) {
            err = errno;
            break;
        }
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed meanwhile
            err = errno;
            break;
        }
        DirEntry entry;
        entry.name = std::move(name);
        FillFromStat(st, entry);
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    if (err != 0) {
        // On failure, entries is emptied, so a caller never sees a partial listing.
        entries.clear();
        return err;
    }
    // std::string compares as unsigned bytes: the same order on every machine.
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return 0;
}

int ListNames(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    if (folder.empty()) return ENOENT;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return errno;
    int err = 0;
    for (;;) {
        errno = 0;
        const dirent* d = readdir(dir);
        if (!d) {
            err = errno;
            break;
        }
        const char* name = d->d_name;
        // Compares the bytes directly, leaving out exactly "." and ".." while keeping names such
        // as "..a".
        const bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
        if (!dots) names.emplace_back(name);
    }
    closedir(dir);
    if (err != 0) names.clear();
    return err;
}

int GetPathInfo(const std::string& path, DirEntry& info, bool follow) {
    info = DirEntry{};
    if (path.empty()) return ENOENT;
    struct stat st;
    int rc = follow ? stat(path.c_str(), &st) : lstat(WithoutTrailingSlash(path).c_str(), &st);
    if (rc != 0) return errno;
    FillFromStat(st, info);
    return 0;
}

int RemoveFolder(const std::string& path) {
    if (path.empty()) return ENOENT;
    return rmdir(WithoutTrailingSlash(path).c_str()) == 0 ? 0 : errno;
}
