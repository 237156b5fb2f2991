/*
 * Moves a path into the home trash. MoveToTrash checks the path and builds the trash folders from
 * HomeTrashFolder. It then claims a free name by creating that name's info file exclusively before
 * renaming the object into files/ under the same name. PercentEncodedPath writes the original path
 * into that info file.
 */
#include "os/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "os/paths.h"

namespace os {
namespace {

int MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return 0;
    return errno;
}

// Trailing slashes are dropped first, so "/x/dir/" gives "dir".
std::string BareName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string HomeTrashFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && data[0] == '/') {
        base = data;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        base = home + "/.local/share";
    }
    // base is never empty here: it is either an absolute XDG_DATA_HOME or a non-empty home path
    // plus "/.local/share".
    if (base.back() != '/') base += '/';
    return base + "Trash/";
}

int MoveToTrash(const std::string& path) {
    if (path.empty() || path[0] != '/') return EINVAL;
    struct stat object;
    if (::lstat(path.c_str(), &object) != 0) return errno;
    const std::string trash = HomeTrashFolder();
    if (trash.empty()) return ENOENT;
    // Drops the 6 characters of "Trash/" so the data folder is created first. MakeFolder also
    // accepts a folder that already exists.
    const std::string base = trash.substr(0, trash.size() - 6);  // without "Trash/"
    for (const std::string& folder : {base, trash, trash + "files", trash + "info"})
        if (int err = MakeFolder(folder); err != 0) return err;
    struct stat files;
    if (::stat((trash + "files").c_str(), &files) != 0) return errno;
    // rename cannot cross file systems, so an object on a different device from files/ is refused
    // up front.
    if (files.st_dev != object.st_dev) return EXDEV;

    char date[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::string clean = path;
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    const std::string info =
        "[Trash Info]\nPath=" + PercentEncodedPath(clean) + "\nDeletionDate=" + date + "\n";

    const std::string name = BareName(clean);
    // Candidate names run "a", "a.2", "a.3" and so on up to n = 9999; a name whose info file
    // already exists is skipped.
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const std::string infoPath = trash + "info/" + candidate + ".trashinfo";
        // The info file claims the name, so two programs never share one.
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
        const bool closed = ::close(fd) == 0;
        const std::string target = trash + "files/" + candidate;
        struct stat taken;
        int err = 0;
        // A failed write or close gives EIO. An object already in files/ under this name also
        // blocks it, so the info file is removed and the next number is tried.
        if (!written || !closed)
            err = EIO;
        else if (::lstat(target.c_str(), &taken) == 0)
            err = EEXIST;
        else if (::rename(clean.c_str(), target.c_str()) != 0)
            err = errno;
        if (err == 0) return 0;
        ::unlink(infoPath.c_str());
        // Any other failure removes the claimed info file and stops, leaving the original object
        // in place.
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

std::string PercentEncodedPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Every other byte becomes '%' followed by two uppercase hex digits: a space gives
            // "%20" and byte 0xFF gives "%FF".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace os
