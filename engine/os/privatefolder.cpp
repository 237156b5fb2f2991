/*
 * Makes a fresh 0700 folder with mkdtemp and creates files with O_CREAT, O_EXCL and O_NOFOLLOW, so
 * any existing entry, a link included, fails with EEXIST instead of being reused.
 */
#include "os/privatefolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace os {

int MakePrivateFolder(const std::string& parent, const std::string& prefix, std::string* folder) {
    std::string pattern = parent;
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += prefix + "XXXXXX";
    // mkdtemp rewrites the six X in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp creates the folder exclusively with mode 0700.
    if (::mkdtemp(buffer.data()) == nullptr) return errno;
    *folder = std::string(buffer.data()) + "/";
    return 0;
}

int CreateExclusiveFile(const std::string& path, int* fd) {
    *fd = -1;
    int d;
    do {
        d = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (d < 0 && errno == EINTR);
    if (d < 0) return errno;
    *fd = d;
    return 0;
}

}  // namespace os
