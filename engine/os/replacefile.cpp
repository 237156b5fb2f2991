/*
 * Writes a replacement beside its target and renames it over the target. ReplaceFileContents does
 * this in one call. The create, commit and discard functions split it into steps for a caller that
 * writes through its own descriptor. Every sibling is named from the process id and a counter
 * shared by the whole process, so RemoveDeadSiblings can tell from the name alone which process
 * made it. A shared one-shot error, taken by exchange, lets tests fail exactly one replacement.
 */
#include "os/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

std::atomic<unsigned> s_counter{0};
std::atomic<int> s_injected{0};

// Gives the folder to open or list for path: "s.reg" gives ".", "/s.reg" gives "/", and "/a/s.reg"
// gives "/a".
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const char* p, std::size_t n, int& err) {
    while (n > 0) {
        ssize_t done = ::write(fd, p, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// Creates a sibling that no one else uses: O_EXCL, with a name made of the
// process id and a counter, retried while the name is taken.
int CreateSibling(const std::string& path, std::string& tempPath, int& err) {
    // Each attempt takes a new counter value, so a name already taken by a leftover file is
    // skipped. For path "/a/s.reg", pid 42 and counter 3, the sibling is "/a/s.reg.42-3.tmp".
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", static_cast<long>(::getpid()),
                      s_counter.fetch_add(1));
        tempPath = path + suffix;
        int fd =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return fd;
        if (errno == EINTR || errno == EEXIST) continue;
        err = errno;
        return -1;
    }
    err = EEXIST;
    return -1;
}

// Gives the sibling the target's permission bits, when the target is a file.
bool CopyTargetMode(int fd, const std::string& path, int& err) {
    struct stat old;
    // A missing target, or one that is not a regular file, leaves the sibling at its creation
    // mode. The 07777 mask keeps the set-id and sticky bits along with the permissions.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            err = errno;
            return false;
        }
    }
    return true;
}

void FlushFolderOf(const std::string& path) {
    // The rename is in place; flushing the folder only makes it durable, so a
    // failure here does not undo the replacement.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size, int& err) {
    err = 0;
    std::string tempPath;
    int fd = CreateSibling(path, tempPath, err);
    if (fd < 0) return false;

    bool ok = CopyTargetMode(fd, path, err);
    ok = ok && WriteAll(fd, static_cast<const char*>(data), size, err);
    // A pending test failure is taken, and so cleared, only after the write succeeded, as a disk
    // that fills while writing would fail.
    if (ok && (err = s_injected.exchange(0)) != 0) ok = false;
    // The bytes must be on disk before the rename points the target's name at them; otherwise a
    // crash could leave that name on an empty or partial file.
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    // The descriptor is closed on every path, but a close error counts only when no earlier step
    // failed, so err keeps the first errno.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    FlushFolderOf(path);
    return true;
}

bool CreateReplacementSibling(const std::string& path, std::string& siblingPath, int& err) {
    err = 0;
    int fd = CreateSibling(path, siblingPath, err);
    if (fd < 0) return false;
    bool ok = CopyTargetMode(fd, path, err);
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) ::unlink(siblingPath.c_str());
    return ok;
}

bool CommitReplacementSibling(const std::string& siblingPath, const std::string& path, int& err) {
    // A pending test failure is consumed before the rename, leaving both the sibling and the
    // target untouched for the caller to discard.
    err = s_injected.exchange(0);
    if (err != 0) return false;
    if (::rename(siblingPath.c_str(), path.c_str()) != 0) {
        err = errno;
        return false;
    }
    FlushFolderOf(path);
    return true;
}

void DiscardReplacementSibling(const std::string& siblingPath) { ::unlink(siblingPath.c_str()); }

namespace {

// The process id of a sibling suffix "<pid>-<n>.tmp"; 0 for any other.
long SiblingOwner(const std::string& suffix) {
    const std::size_t dash = suffix.find('-');
    // Needs digits before the dash, at least one character after it and a ".tmp" ending.
    // "42-3.tmp" has its dash at 2 and a size of 8, the smallest size accepted (dash + 6).
    if (dash == 0 || dash == std::string::npos || suffix.size() < dash + 6 ||
        suffix.compare(suffix.size() - 4, 4, ".tmp") != 0)
        return 0;
    long pid = 0;
    // Every character except the dash and the ending must be a digit, so a second dash or a letter
    // gives 0. Only the digits before the dash form the pid.
    for (std::size_t i = 0; i < suffix.size() - 4; ++i) {
        const char c = suffix[i];
        if (i == dash) continue;
        if (c < '0' || c > '9') return 0;
        if (i < dash) {
            // Stops before the pid could pass 0x7FFFFFFF, so it stays within pid_t when
            // ProcessRuns casts it.
            if (pid > 0x7FFFFFFF / 10) return 0;
            pid = pid * 10 + (c - '0');
        }
    }
    return pid;
}

bool ProcessRuns(long pid) {
    // Another user's process cannot be signalled, but it runs.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

void RemoveDeadSiblings(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = FolderOf(path);
    const std::string head = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) continue;
        const long pid = SiblingOwner(name.substr(head.size()));
        // Siblings of this process, or of any pid that kill still finds, are kept.
        if (pid <= 0 || pid == self || ProcessRuns(pid)) continue;
        const std::string sibling = folder + "/" + name;
        struct stat st;
        // lstat is used rather than stat, so a folder or symlink that has a sibling's name is
        // never unlinked.
        if (::lstat(sibling.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(sibling.c_str());
    }
    ::closedir(dir);
}

void FailNextReplacement(int err) { s_injected.store(err); }
