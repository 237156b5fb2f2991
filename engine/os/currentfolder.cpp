#include "os/currentfolder.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace os {

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
        // Only a short buffer is worth another try.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::size_t AfterCurrentFolderPrefix(const std::string& path) {
    std::size_t from = 0;
    while (path.compare(from, 2, "./") == 0) {
        from += 2;
        while (from < path.size() && path[from] == '/') ++from;
    }
    return from;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    const std::string here = CurrentFolder();
    if (here.empty()) return path;
    const std::string rest = path.substr(AfterCurrentFolderPrefix(path));
    if (rest == ".") return here;
    return (here == "/" ? std::string() : here) + "/" + rest;
}

}  // namespace os
