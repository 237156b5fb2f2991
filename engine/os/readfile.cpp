/*
 * Reads a regular file whole into a string under a size cap, through a descriptor that Descriptor
 * closes on every return; a missing file or folder comes back as missing, apart from other errors.
 */
#include "os/readfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

ReadFileResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::string& out,
                             int& err) {
    out.clear();
    err = 0;
    // O_NONBLOCK keeps a FIFO planted at the path from blocking the open.
    Descriptor d{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    while (d.fd < 0 && errno == EINTR)
        d.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (d.fd < 0) {
        err = errno;
        return err == ENOENT || err == ENOTDIR ? ReadFileResult::missing : ReadFileResult::failed;
    }
    struct stat st;
    if (::fstat(d.fd, &st) != 0) {
        err = errno;
        return ReadFileResult::failed;
    }
    // Checked on the opened descriptor, so a FIFO or a device opened without blocking is refused
    // as EINVAL before any read.
    if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
        return ReadFileResult::failed;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxSize) return ReadFileResult::tooLarge;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            err = errno;
            out.clear();
            return ReadFileResult::failed;
        }
        if (n == 0) break;
        // Checked again while reading because the file can grow after fstat: with maxSize 100, a
        // file of 60 bytes at fstat and 120 at the read gives 120 > 100, so out is cleared and
        // tooLarge returned.
        if (out.size() + static_cast<std::size_t>(n) > maxSize) {
            out.clear();
            return ReadFileResult::tooLarge;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return ReadFileResult::ok;
}
