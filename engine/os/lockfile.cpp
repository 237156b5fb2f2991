/*
 * Opens the lock file with O_NOFOLLOW and close-on-exec, retrying on EINTR, and takes an exclusive
 * flock on it, blocking in Acquire and not in TryAcquire; the open descriptor is the lock until
 * Release closes it. TryAcquire also checks that the locked file is still the one at path, and
 * tries again when a previous holder unlinked it.
 */
#include "os/lockfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CLockFile::~CLockFile() { Release(); }

bool CLockFile::Acquire(const std::string& path, int& err) {
    Release();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        err = errno;
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        err = errno;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    err = 0;
    return true;
}

bool CLockFile::TryAcquire(const std::string& path, bool create, int& err) {
    Release();
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd;
        do {
            fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0),
                        0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            err = errno;
            return false;
        }
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            err = errno;
            ::close(fd);
            return false;
        }
        // The holder before us may have removed the file before it let go.
        struct stat held, named;
        // The same device and inode mean the file we locked is still the one at path; otherwise it
        // was unlinked, and the next open gets the new one.
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_path = path;
            err = 0;
            return true;
        }
        ::close(fd);
        if (!create) {
            err = ENOENT;
            return false;
        }
    }
    // After 100 attempts that each locked a file already replaced, the result counts as busy.
    err = EWOULDBLOCK;
    return false;
}

void CLockFile::RemoveAndRelease() {
    if (m_fd < 0) return;
    ::unlink(m_path.c_str());
    Release();
}

void CLockFile::Release() {
    if (m_fd >= 0) {
        // Closing the only descriptor of the description drops the lock.
        ::close(m_fd);
        m_fd = -1;
    }
}
