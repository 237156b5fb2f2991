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

bool SameObject(const DirEntry& a, const DirEntry& b) {
    return a.device == b.device && a.inode == b.inode;
}

// Whether folder (normalised, not a link) is the home folder or one above it,
// by name or, when links lead there, by identity.
bool IsHomeOrAbove(const std::string& path, const DirEntry& target) {
    std::string home = NormalisedFolder(HomeFolder());
    if (!home.empty() && (path == home || home.compare(0, path.size() + 1, path + "/") == 0))
        return true;
    std::string walk = HomeFolder();
    if (walk.empty()) return false;
    DirEntry here;
    if (GetPathInfo(walk, here, true) != 0) return false;
    for (;;) {
        if (SameObject(here, target)) return true;
        walk += "/..";
        DirEntry parent;
        if (GetPathInfo(walk, parent, true) != 0 || SameObject(parent, here)) return false;
        here = parent;
    }
}

// A folder whose sub-folders may be removed: never the root, the home folder
// or a folder above it, and never a link.
bool MayClean(const std::string& folder) {
    std::string path = NormalisedFolder(folder);
    if (path.empty()) return false;
    DirEntry info;
    if (GetPathInfo(path, info) != 0 || info.type != EntryType::folder) return false;
    return !IsHomeOrAbove(path, info);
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
