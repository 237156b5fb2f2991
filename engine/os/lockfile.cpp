#include "os/lockfile.h"

#include <fcntl.h>
#include <sys/file.h>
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
    err = 0;
    return true;
}

void CLockFile::Release() {
    if (m_fd >= 0) {
        // Closing the only descriptor of the description drops the lock.
        ::close(m_fd);
        m_fd = -1;
    }
}
