#include <filesystem>
#include <system_error>

#include "base/exceptions.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"

namespace {

constexpr unsigned kIdsZipDirIsFile = 40026;
constexpr unsigned kIdsZipDirIllegal = 40027;
constexpr unsigned kIdsZipDirNotCreated = 40028;

[[noreturn]] void Fail(unsigned messageId) {
    AppMessageBoxId(messageId, MB_OK);
    throw CUserException();
}

// Creates one missing level, closed to other users: the temporary folder
// holds extracted archive members, some of them decrypted.
bool MakeLevel(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return true;
    if (!fs::create_directory(path, ec) || ec) return false;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
    return !ec;
}

}  // namespace

void CFileIndex::CreateZipTempFolder() {
    namespace fs = std::filesystem;
    const std::string path = GetTovrinApp()->GetTempDir();
    // "x/" of a file x is that file, not a missing folder.
    std::string named = path;
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    std::error_code ec;
    const fs::file_status status = fs::status(named, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return;
        Fail(kIdsZipDirIsFile);
    }
    std::size_t separator = path.find('/');
    if (separator == std::string::npos) Fail(kIdsZipDirIllegal);
    // The part before the first separator is never created: for an absolute
    // path it is empty, for a relative one it must exist already.
    while (separator + 1 < path.size()) {
        const std::size_t next = path.find('/', separator + 1);
        const std::string level = path.substr(0, next);
        if (!MakeLevel(level)) Fail(kIdsZipDirNotCreated);
        if (next == std::string::npos) break;
        separator = next;
    }
    if (!fs::is_directory(fs::status(named, ec))) Fail(kIdsZipDirNotCreated);
}
