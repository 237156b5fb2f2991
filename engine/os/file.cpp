/*
 * Wraps POSIX descriptor, lock and metadata calls so each reports 0 or an errno value, retrying
 * EINTR where a call can be interrupted. OpenFile opens without blocking, refuses directories,
 * restores blocking mode, takes a non-waiting flock and only then truncates. CopyFileData falls
 * from a clone to copy_file_range to a buffered copy. Process-wide atomics hold test hooks and
 * one-shot injected errors, which several calls consult before doing any work.
 */
#include "os/file.h"

#include <atomic>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace os {

namespace {

// One-shot errors are taken with exchange(0), so when several threads race, exactly one of them
// sees a pending failure.
std::atomic<int> g_nextSetLengthError{0};
std::atomic<int> g_copyError{0};
// Counts down once per CopyFileData call while g_copyError is set: with skip 2, fetch_sub returns
// 2 and then 1 and those calls copy, while the third sees 0 and fails.
std::atomic<int> g_copySkip{0};
std::atomic<RenameHook> g_renameHook{nullptr};
std::atomic<int> g_nextWriteError{0};
std::atomic<WriteHook> g_writeHook{nullptr};

void FillInfo(const struct stat& st, FileInfo* info) {
    info->ctime = st.st_ctime;
    info->mtime = st.st_mtime;
    info->mtimeNsec = st.st_mtim.tv_nsec;
    info->device = static_cast<std::uint64_t>(st.st_dev);
    info->inode = static_cast<std::uint64_t>(st.st_ino);
    info->atime = st.st_atime;
    info->size = static_cast<std::uint64_t>(st.st_size);
    info->isDirectory = S_ISDIR(st.st_mode);
    info->isRegular = S_ISREG(st.st_mode);
    info->ownerCanWrite = (st.st_mode & S_IWUSR) != 0;
}

}  // namespace

// On every failure the descriptor opened here is closed and *fd stays -1, so a caller never owns a
// half-opened file.
int OpenFile(const std::string& path, const FileOpenOptions& options, int* fd) {
    *fd = -1;
    // O_NONBLOCK only for the open itself: a FIFO must not hang the program.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (options.access) {
        case FileAccess::read: flags |= O_RDONLY; break;
        case FileAccess::write: flags |= O_WRONLY; break;
        case FileAccess::readWrite: flags |= O_RDWR; break;
    }
    if (options.create) flags |= O_CREAT;
    // With O_EXCL the open fails with EEXIST when any entry already holds the name, a dangling
    // symbolic link included.
    if (options.createNew) flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    int d;
    do {
        d = ::open(path.c_str(), flags, 0666);
    } while (d < 0 && errno == EINTR);
    if (d < 0) return errno;

    struct stat st;
    if (::fstat(d, &st) != 0) {
        int err = errno;
        ::close(d);
        return err;
    }
    // A read-only open of a directory succeeds, so directories are caught here through fstat.
    if (S_ISDIR(st.st_mode)) {
        ::close(d);
        return EISDIR;
    }
    int status = ::fcntl(d, F_GETFL);
    if (status < 0 || ::fcntl(d, F_SETFL, status & ~O_NONBLOCK) != 0) {
        int err = errno;
        ::close(d);
        return err;
    }
    if (options.lock != FileLock::none) {
        // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK rather than waiting.
        int op = (options.lock == FileLock::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
        int rc;
        do {
            rc = ::flock(d, op);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            int err = errno;
            ::close(d);
            return err;
        }
    }
    // Skipped for read-only access and for a file that is already empty, so a reader never changes
    // the file.
    if (options.truncate && options.access != FileAccess::read && st.st_size != 0) {
        if (::ftruncate(d, 0) != 0) {
            int err = errno;
            ::close(d);
            return err;
        }
    }
    *fd = d;
    return 0;
}

int CloseFile(int fd) {
    // The descriptor is gone after close even when it reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

namespace {

// Reads until count bytes or the end of the file; readSome(dest, n, total)
// is one read(2) or pread(2) call.
template <class ReadSome>
int ReadUntilDone(void* buffer, std::size_t count, std::size_t* done, ReadSome readSome) {
    auto* p = static_cast<char*>(buffer);
    // total is passed to readSome so a positional read can compute its offset; on an error, *done
    // still reports the bytes read before it.
    std::size_t total = 0;
    while (total < count) {
        ssize_t n = readSome(p + total, count - total, total);
        if (n < 0) {
            if (errno == EINTR) continue;
            *done = total;
            return errno;
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    *done = total;
    return 0;
}

}  // namespace

int ReadFile(int fd, void* buffer, std::size_t count, std::size_t* done) {
    return ReadUntilDone(buffer, count, done,
                         [fd](char* dest, std::size_t n, std::size_t) { return ::read(fd, dest, n); });
}

int ReadFileAt(int fd, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* done) {
    return ReadUntilDone(buffer, count, done, [fd, offset](char* dest, std::size_t n, std::size_t total) {
        // Each call continues where the last one stopped: offset 100 and a first read of 40 bytes
        // put the next pread at 140.
        return ::pread(fd, dest, n, static_cast<off_t>(offset + total));
    });
}

int WriteFile(int fd, const void* buffer, std::size_t count) {
    // The hook runs first, then a pending injected error is consumed before any byte is written.
    if (const WriteHook hook = g_writeHook.load()) hook(fd);
    if (int injected = g_nextWriteError.exchange(0)) return injected;
    const auto* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = ::write(fd, p, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write of zero bytes would loop forever, so it ends the call as ENOSPC.
        if (n == 0) return ENOSPC;
        p += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

int SeekFile(int fd, std::int64_t offset, int whence, std::uint64_t* position) {
    int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd, static_cast<off_t>(offset), w);
    if (r < 0) return errno;
    *position = static_cast<std::uint64_t>(r);
    return 0;
}

int GetFileInfo(int fd, FileInfo* info) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    FillInfo(st, info);
    return 0;
}

int GetPathInfo(const std::string& path, FileInfo* info) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    FillInfo(st, info);
    return 0;
}

int SetFileLength(int fd, std::uint64_t length) {
    if (int injected = g_nextSetLengthError.exchange(0)) return injected;
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    auto old = static_cast<std::uint64_t>(st.st_size);
    // posix_fallocate returns its error rather than setting errno, hence the loop on its result;
    // shrinking or keeping the length skips this step.
    if (length > old) {
        int err;
        do {
            err = ::posix_fallocate(fd, 0, static_cast<off_t>(length));
        } while (err == EINTR);
        // File systems without block reservation still get their length.
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            // A partial reservation may have moved the end: put it back.
            (void)::ftruncate(fd, static_cast<off_t>(old));
            return err;
        }
    }
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0) return errno;
    return 0;
}

int FlushFile(int fd) {
    if (::fsync(fd) != 0) return errno;
    return 0;
}

int SetPathModifiedTime(const std::string& path, std::time_t mtime) {
    struct timespec times[2];
    // UTIME_OMIT leaves the access time untouched; the new mtime gets zero nanoseconds, and a
    // symbolic link is followed because no flag is passed.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = mtime;
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return errno;
    return 0;
}

int RemovePath(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return errno;
    return 0;
}

int RenamePath(const std::string& from, const std::string& to) {
    // Loaded once, so the same hook sees both the call before and the call after; the call after
    // comes only when the rename succeeded.
    const RenameHook hook = g_renameHook.load();
    if (hook) hook(from, to, false);
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    if (hook) hook(from, to, true);
    return 0;
}

int LinkPath(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int CreateUnnamedFile(const std::string& folder, int* fd) {
    int result;
    do {
        result = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return errno;
    *fd = result;
    return 0;
}

int NameUnnamedFile(int fd, const std::string& path) {
    // Through /proc, which needs no privilege (unlike AT_EMPTY_PATH).
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // AT_SYMLINK_FOLLOW makes linkat link the open file that /proc/self/fd/N leads to, not the
    // link itself.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                           : errno;
}

int FlushFolder(const std::string& folder) {
    int dir;
    do {
        dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (dir < 0 && errno == EINTR);
    if (dir < 0) return errno;
    // Syncing a directory descriptor makes its entries durable; the descriptor is closed whatever
    // fsync returned.
    const int err = ::fsync(dir) != 0 ? errno : 0;
    ::close(dir);
    return err;
}

int TryLockExclusive(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

int RemoveIfAbandoned(const std::string& path, int minAgeSeconds) {
    int fd;
    do {
        // O_NOFOLLOW refuses a symbolic link at path, and O_NONBLOCK keeps a FIFO from hanging the
        // open before the type check rejects it with EINVAL.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    struct stat st;
    int err = 0;
    // Checks run in order and the first failure wins: not regular gives EINVAL, changed too
    // recently gives EBUSY, locked elsewhere gives EWOULDBLOCK. With minAgeSeconds 60 at time
    // 1000, an mtime of 950 is above 940 and gives EBUSY.
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    else if (st.st_mtime > std::time(nullptr) - minAgeSeconds)
        err = EBUSY;
    else if ((err = TryLockExclusive(fd)) == 0) {
        // Still the same file under that name, and ours to remove now.
        struct stat named;
        // The lock is on the file that was opened; lstat confirms the name still leads to that
        // device and inode, and otherwise nothing is unlinked.
        if (::lstat(path.c_str(), &named) == 0 && named.st_ino == st.st_ino &&
            named.st_dev == st.st_dev && ::unlink(path.c_str()) != 0)
            err = errno;
    }
    ::close(fd);
    return err;
}

int CopyFileData(int from, int to, std::uint64_t length) {
    // Injection is checked before the length, so an injected error is returned even for a
    // zero-length copy.
    if (g_copyError.load() != 0 && g_copySkip.fetch_sub(1) <= 0) return g_copyError.exchange(0);
    if (length == 0) return 0;
    // A clone shares the blocks until either side writes: no bytes move.
    struct stat st;
    // FICLONE shares the whole source, so a clone is tried only when the source is exactly length
    // bytes.
    if (::fstat(from, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == length &&
        ::ioctl(to, FICLONE, from) == 0)
        return 0;
    // Explicit offsets starting at 0 leave both descriptors' file positions alone and let the
    // buffered loop resume wherever copy_file_range stopped.
    loff_t in = 0, out = 0;
    std::uint64_t left = length;
    while (left > 0) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, left, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // not supported here, or a short source: the buffer decides
        left -= static_cast<std::uint64_t>(n);
    }
    if (left == 0) return 0;
    // Copies in 65536-byte blocks: 200000 bytes left become three full blocks and a last block of
    // 3392.
    std::vector<char> buffer(1 << 16);
    while (left > 0) {
        const std::size_t want = left < buffer.size() ? std::size_t(left) : buffer.size();
        const ssize_t got = ::pread(from, buffer.data(), want, in);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return EIO;  // the source is shorter than it should be
        std::size_t written = 0;
        while (written < std::size_t(got)) {
            const ssize_t w = ::pwrite(to, buffer.data() + written, std::size_t(got) - written,
                                       out + loff_t(written));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return errno;
            if (w == 0) return ENOSPC;
            written += std::size_t(w);
        }
        in += got;
        out += got;
        left -= std::uint64_t(got);
    }
    return 0;
}

// skip is stored before err, so a CopyFileData that sees the new error also sees the new count.
void FailCopyFileData(int err, int skip) {
    g_copySkip.store(skip);
    g_copyError.store(err);
}

void SetRenameHook(RenameHook hook) { g_renameHook.store(hook); }

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    // stat follows links, so a link and its target compare equal; a missing path makes the answer
    // false.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void FailNextSetFileLength(int err) { g_nextSetLengthError.store(err); }

void FailNextWriteFile(int err) { g_nextWriteError.store(err); }

void SetWriteHook(WriteHook hook) { g_writeHook.store(hook); }

}  // namespace os
