#include "os/lockholder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace os {

namespace {

// Reads of the list before a lock counts as held by nobody listed.
constexpr int kListReads = 8;

// The system's list of locks, read to its end. It comes a page per read,
// and locks taken or let go between two reads shift the lines after them
// (the newest are listed first), so on a busy system one read of the list
// can skip the very line sought: the caller reads it more than once.
std::string ReadLockList() {
    std::string list;
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return list;
    char page[4096];
    for (;;) {
        const ssize_t n = ::read(fd, page, sizeof page);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        list.append(page, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return list;
}

// Lines such as "3: FLOCK  ADVISORY  WRITE 1234 08:02:131074 0 EOF"; a
// waiter's line has "->" after the number and holds nothing.
int FindInLockList(const std::string& wanted) {
    std::istringstream locks(ReadLockList());
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, id;
        fields >> number >> kind;
        if (kind == "->" || kind != "FLOCK") continue;
        std::string device;
        fields >> mode >> access >> id >> device;
        if (device != wanted) continue;
        try {
            const int pid = std::stoi(id);
            if (pid > 0) return pid;
        } catch (const std::exception&) {
        }
    }
    return 0;
}

}  // namespace

int FindFlockHolder(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    for (int i = 0; i < kListReads; ++i)
        if (const int pid = FindInLockList(wanted)) return pid;
    return 0;
}

std::string ProcessCommandLine(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!line.empty() && line.back() == '\0') line.pop_back();
    for (char& c : line)
        if (c == '\0') c = ' ';
    return line;
}

}  // namespace os
