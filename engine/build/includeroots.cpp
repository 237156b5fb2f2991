/*
 * Parses include entries into walk roots and matches entries against folders by plain string
 * scanning. GetPatternRoot cuts an entry back to its folder part, MergeIncludeRoot keeps a list in
 * which no root lies inside another, and EntryCoversFolder walks entry and folder side by side
 * with '?' and '*' wildcards. Relative entries and folders lose their "./" before every
 * comparison, so both spellings meet.
 */
#include "build/includeroots.h"

#include "base/types.h"
#include "os/currentfolder.h"

namespace {

// The fold of every pattern list: A-Z and 0xC1-0xDE to lower case.
BYTE Fold(char c) {
    const BYTE b = static_cast<BYTE>(c);
    // Adding 32 moves 'A' (0x41) to 'a' (0x61); the second range is moved the same way, byte by
    // byte, without any locale.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC1 && b <= 0xDE)) return static_cast<BYTE>(b + 32);
    return b;
}

std::string WithLeadingSlash(const std::string& text) {
    // An empty text becomes "/", as for the drive entry "+:".
    return !text.empty() && text[0] == '/' ? text : "/" + text;
}

// A root or folder as the walks compare it: relative ones without their
// leading "./", so that "./docs/" and "docs/" are one folder.
std::string Compared(const std::string& path) {
    return IsRelativeEntry(path) ? path.substr(os::AfterCurrentFolderPrefix(path)) : path;
}

// A compared relative path that begins above the current folder.
bool Climbs(const std::string& compared) {
    return compared == ".." || compared.compare(0, 3, "../") == 0;
}

// Does the root path lie inside (or is it) the root outer?
bool LiesInside(const std::string& path, const std::string& outer) {
    if (IsRelativeEntry(path) != IsRelativeEntry(outer)) return false;
    const std::string p = Compared(path);
    const std::string o = Compared(outer);
    if (o.empty()) return !Climbs(p);  // the current folder holds all but what climbs
    // A byte prefix test; the trailing '/' of each root keeps "/ab/" from lying inside "/a/".
    return p.compare(0, o.size(), o) == 0;
}

}  // namespace

bool IsDriveEntry(const std::string& entry) {
    return entry.size() >= 2 && (entry[0] == '*' || entry[0] == '+') && entry[1] == ':';
}

bool IsRelativeEntry(const std::string& entry) {
    return !entry.empty() && entry[0] != '/' && !IsDriveEntry(entry);
}

std::string EntryOnMount(const std::string& entry, const std::string& mountPoint) {
    // The entry must be a drive entry: substr(2) drops its "*:" or "+:" unchecked.
    const std::string rest = WithLeadingSlash(entry.substr(2));
    return mountPoint == "/" ? rest : mountPoint + rest;
}

std::string GetPatternRoot(const std::string& entry) {
    const std::string path = IsRelativeEntry(entry) ? entry : WithLeadingSlash(entry);
    const std::size_t wild = path.find_first_of("*?");
    const std::size_t slash = path.rfind('/', wild == std::string::npos ? std::string::npos : wild);
    // Only a relative entry can get here, since any other was given a leading '/'.
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

void MergeIncludeRoot(const std::string& root, std::vector<std::string>& roots) {
    // A root already covered, a duplicate too, leaves the list unchanged.
    for (const std::string& existing : roots)
        if (LiesInside(root, existing)) return;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (!LiesInside(roots[i], root)) continue;
        roots[i] = root;
        // Counting down from the end keeps erase from shifting entries not yet visited; index i
        // now holds root and is kept.
        for (std::size_t j = roots.size(); j-- > i + 1;)
            if (LiesInside(roots[j], root)) roots.erase(roots.begin() + j);
        return;
    }
    roots.push_back(root);
}

std::string EntryFileNamePart(const std::string& entry) {
    const std::size_t slash = entry.rfind('/');
    if (slash != std::string::npos) return entry.substr(slash + 1);
    // A drive entry without '/', such as "*:*.txt", drops its two-character prefix.
    return IsDriveEntry(entry) ? entry.substr(2) : entry;
}

bool EntryCoversFolder(const std::string& folder, const std::string& entry,
                       const std::string& mountPoint) {
    std::string e;
    std::string f;
    if (IsDriveEntry(entry)) {
        e = WithLeadingSlash(entry.substr(2));
        // The folder is made relative to its mount point by cutting that prefix; at "/" or outside
        // the mount point it stays whole. Example: "/mnt/data/docs/" at "/mnt/data" becomes
        // "/docs/".
        f = mountPoint == "/" || folder.compare(0, mountPoint.size(), mountPoint) != 0
                ? folder
                : folder.substr(mountPoint.size());
    } else if (IsRelativeEntry(entry)) {
        if (!IsRelativeEntry(folder)) return false;
        e = Compared(entry);
        f = Compared(folder);
        // Without this, the '*' of "*.txt" would cover "../up/".
        if (Climbs(f) && !Climbs(e)) return false;
    } else {
        if (IsRelativeEntry(folder)) return false;
        e = WithLeadingSlash(entry);
        f = folder;
    }
    // i walks the folder and j the entry, a byte at a time and without case.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < f.size() && j < e.size()) {
        const char pc = e[j];
        if (pc == '?') {
            ++i;
            ++j;
        } else if (pc == '*') {
            // A '*' in the file-name part covers whatever folder follows.
            if (e.find('/', j + 1) == std::string::npos) return true;
            // Only the first place of the next character is tried.
            const BYTE next = Fold(e[j + 1]);
            while (i < f.size() && Fold(f[i]) != next) ++i;
            if (i == f.size()) return true;
            ++j;
        } else if (Fold(pc) != Fold(f[i])) {
            // After a mismatch the folder is covered only when no '/' is left in the entry, so the
            // difference lay in its file-name part.
            break;
        } else {
            ++i;
            ++j;
        }
    }
    return e.find('/', j) == std::string::npos;
}
