/*
 * Puts document paths into one absolute, normal form, compares two paths by that form or by the
 * file they reach, and gives a path's display title.
 */
#include "documentpath.h"

#include <filesystem>
#include <system_error>

#include "os/file.h"

std::string NormalDocumentPath(const std::string& path) {
    if (path.empty()) return path;
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        // If the current folder can't be read, the path stays relative.
        if (!ec) p = here / p;
    }
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool IsSameDocument(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    // Names are compared first, so a file that no longer exists still matches its own name.
    return NormalDocumentPath(a) == NormalDocumentPath(b) || os::IsSameFile(a, b);
}

std::string DocumentTitle(const std::string& path) {
    if (path.empty()) return "Untitled";
    std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}
