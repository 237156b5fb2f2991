/*
 * Implements the file operations on plain POSIX calls, each returning 0 or an errno. A copy opens
 * the source and checks that it is a regular file. It then writes the bytes into a replacement
 * sibling beside the target, sets the source's mode and modification time, flushes the sibling and
 * commits it over the target; a failure after the sibling exists discards it. A move tries a
 * rename first and falls back to that copy only across file systems. Descriptor closes its
 * descriptor on every early return.
 */
#include "os/copyfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "os/replacefile.h"

namespace os {
namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Loops because write may take fewer bytes than asked; EINTR retries, and any other failure
// returns its errno.
int WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t done = ::write(fd, p, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return 0;
}

int CopyBytes(int from, int to) {
    // A 65536-byte buffer (1 << 16) that the copy streams through, so the file's size never sets
    // memory use.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        if (int err = WriteAll(to, buffer.data(), static_cast<std::size_t>(got)); err != 0)
            return err;
    }
}

// Writes the copy into the open sibling: bytes, mode, time, then flushes it.
int FillSibling(int source, const struct stat& st, const std::string& sibling) {
    Descriptor out;
    out.fd = ::open(sibling.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (out.fd < 0) return errno;
    if (int err = CopyBytes(source, out.fd); err != 0) return err;
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits of st_mode.
    if (::fchmod(out.fd, st.st_mode & 07777) != 0) return errno;
    // UTIME_OMIT leaves the sibling's access time as it is; only the modification time is taken
    // from the source.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    if (::futimens(out.fd, times) != 0) return errno;
    if (::fsync(out.fd) != 0) return errno;
    // The descriptor leaves Descriptor before close, so the destructor does not close it a second
    // time and close's own error can be returned.
    const int fd = out.fd;
    out.fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace

int CopyFileReplacing(const std::string& source, const std::string& target) {
    Descriptor in;
    // Non-blocking, so that opening a FIFO never waits for a writer.
    in.fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in.fd < 0) return errno;
    struct stat st;
    if (::fstat(in.fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    const int flags = ::fcntl(in.fd, F_GETFL);
    if (flags >= 0) ::fcntl(in.fd, F_SETFL, flags & ~O_NONBLOCK);
    struct stat old;
    // Checked before any sibling is made, so a folder target is refused with nothing created.
    if (::stat(target.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) return EISDIR;

    std::string sibling;
    int err = 0;
    if (!CreateReplacementSibling(target, sibling, err)) return err;
    err = FillSibling(in.fd, st, sibling);
    if (err == 0) CommitReplacementSibling(sibling, target, err);
    if (err != 0) DiscardReplacementSibling(sibling);
    return err;
}

int MoveFileReplacing(const std::string& from, const std::string& to) {
    struct stat old;
    if (::stat(to.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) return EISDIR;
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    // EXDEV means from and to lie on different file systems, where rename cannot work; any other
    // failure ends here.
    if (errno != EXDEV) return errno;
    if (int err = CopyFileReplacing(from, to); err != 0) return err;
    ::unlink(from.c_str());
    return 0;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL or ENOSYS means the flag or the call is unsupported; any other error, EEXIST among
    // them, is final.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

int MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

int ReadLink(const std::string& path, std::string& target) {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return errno;
    // A result that fills the whole buffer may have been cut short, so it is refused instead of
    // being taken as the full text.
    if (static_cast<std::size_t>(n) >= buffer.size()) return ENAMETOOLONG;
    target.assign(buffer.data(), static_cast<std::size_t>(n));
    return 0;
}

int MakeLink(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str()) == 0 ? 0 : errno;
}

int ResolvePath(const std::string& path, std::string& resolved) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return errno;
    resolved = real;
    std::free(real);
    return 0;
}

int MakeReadOnly(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    return ::chmod(path.c_str(), st.st_mode & 07555) == 0 ? 0 : errno;
}

}  // namespace os
