#include <cerrno>
#include <vector>

#include "host/tovrinapp.h"
#include "os/dirlist.h"
#include "os/paths.h"

namespace {

// The folder without repeated or trailing slashes; empty when it is not an
// absolute path of plain names (no "." or ".." that could lead elsewhere).
std::string NormalisedFolder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return {};
    std::string result;
    std::size_t pos = 0;
    while (pos < folder.size()) {
        std::size_t next = folder.find('/', pos);
        if (next == std::string::npos) next = folder.size();
        std::string part = folder.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) continue;
        if (part == "." || part == "..") return {};
        result += '/';
        result += part;
    }
    return result;
}

// A folder whose sub-folders may be removed: never the root, the home folder
// or a folder above it, and never a link.
bool MayClean(const std::string& folder) {
    std::string path = NormalisedFolder(folder);
    if (path.empty()) return false;
    std::string home = HomeFolder();
    if (!home.empty()) {
        std::string normalHome = NormalisedFolder(home);
        if (path == normalHome || normalHome.compare(0, path.size() + 1, path + "/") == 0)
            return false;
    }
    DirEntry info;
    return GetPathInfo(path, info) == 0 && info.type == EntryType::folder;
}

bool RemoveEmptyBelow(const std::string& folder) {
    std::vector<DirEntry> entries;
    if (int err = ListFolder(folder, entries, true); err != 0) return err == ENOENT;
    bool result = true;
    for (const DirEntry& entry : entries) {
        // A link is kept like a file, so nothing outside is ever entered.
        if (entry.type != EntryType::folder) {
            result = false;
            continue;
        }
        const std::string sub = folder + entry.name + "/";
        if (!RemoveEmptyBelow(sub)) {
            result = false;
            continue;
        }
        if (int err = RemoveFolder(sub); err != 0 && err != ENOENT) return false;
    }
    return result;
}

}  // namespace

bool RemoveEmptyFolders(const std::string& folder) {
    if (!MayClean(folder)) return false;
    std::string start = NormalisedFolder(folder) + "/";
    return RemoveEmptyBelow(start);
}
