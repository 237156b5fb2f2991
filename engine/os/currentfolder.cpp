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
    std::string here = CurrentFolder();
    if (here.empty()) return path;
    std::string rest = path.substr(AfterCurrentFolderPrefix(path));
    // The current folder's name holds no links, so a leading ".." is the
    // text before its last '/'; the path then reads as it would be typed.
    while (rest == ".." || rest.compare(0, 3, "../") == 0) {
        const std::size_t slash = here.rfind('/');
        here = slash == 0 ? "/" : here.substr(0, slash);
        rest = rest == ".." ? "." : rest.substr(3);
        while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
        rest.erase(0, AfterCurrentFolderPrefix(rest));
    }
    if (rest == ".") return here;
    return (here == "/" ? std::string() : here) + "/" + rest;
}

}  // namespace os
