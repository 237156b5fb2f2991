#include "os/appendfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace os {

int AppendToFile(const std::string& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    const char* p = static_cast<const char*>(data);
    int err = 0;
    // One write normally carries it all; a short write (a full disk, a
    // signal) goes on where it stopped.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

}  // namespace os
