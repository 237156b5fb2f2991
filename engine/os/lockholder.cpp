#include "os/lockholder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace os {

int FindFlockHolder(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    // Lines such as "3: FLOCK  ADVISORY  WRITE 1234 08:02:131074 0 EOF"; a
    // waiter's line has "->" after the number and holds nothing.
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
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

std::string ProcessCommandLine(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!line.empty() && line.back() == '\0') line.pop_back();
    for (char& c : line)
        if (c == '\0') c = ' ';
    return line;
}

}  // namespace os
