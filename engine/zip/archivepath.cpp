/*
 * Recognises archive names by their last four characters, case folded, and finds the first archive
 * in a path that a '/' follows. It also rewrites stored member names into relative names separated
 * by '/'. These are stateless functions on strings.
 */
#include "zip/archivepath.h"

namespace {

// Folds only ASCII A to Z, so the result does not depend on the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EndsWithArchiveExtension(std::string_view text) {
    if (text.size() < 4) return false;
    std::string tail;
    for (char c : text.substr(text.size() - 4)) tail += AsciiLower(c);
    return tail == ".zip" || tail == ".qwk";
}

}  // namespace

bool IsArchiveName(std::string_view name) { return EndsWithArchiveExtension(name); }

std::size_t FindArchiveInPath(std::string_view path) {
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
         slash = path.find('/', slash + 1)) {
        // For "/docs/x.zip/a.txt", the second '/' is at 11 and the prefix "/docs/x.zip" ends in
        // .zip, so 11 - 4 = 7 is returned. A prefix counts only when it ends right before a '/',
        // which is why "x.zipper/" is not matched.
        if (EndsWithArchiveExtension(path.substr(0, slash))) return slash - 4;
    }
    return std::string_view::npos;
}

std::string ArchiveOfPath(const std::string& path) {
    const std::size_t pos = FindArchiveInPath(path);
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 4);
}

std::string NormaliseMemberName(std::string_view stored) {
    std::string name;
    std::size_t start = 0;
    // The <= visits the part after the last separator; that part ends at size, which sets start to
    // size + 1 and ends the loop.
    while (start <= stored.size()) {
        std::size_t end = stored.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = stored.size();
        const std::string_view part = stored.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == "." || part == "..") continue;
        if (!name.empty()) name += '/';
        name += part;
    }
    return name;
}

std::string_view BareMemberName(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}
