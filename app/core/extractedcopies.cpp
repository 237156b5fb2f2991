/*
 * Keeps the local copies of archive members that other programs were given, and deletes them when
 * this object ends or DeleteAll runs. Add records each path in m_copies and appends it, ended by a
 * NUL, to a list file that OpenList creates on first use and keeps open and locked. SweepLeftovers
 * is separate and static: it opens each non-empty list in the folder that it can lock exclusively,
 * deletes the listed copies that LiesBelow the folder, and removes the list.
 */
#include "extractedcopies.h"

#include <cerrno>
#include <random>

#include "os/dirlist.h"
#include "os/file.h"
#include "zip/zipreader.h"

namespace {

constexpr const char* kListPrefix = "opened-";
constexpr const char* kListSuffix = ".lst";

// A listed copy is deleted only when it lies below the temporary folder, so a
// damaged list can never reach any other file.
bool LiesBelow(const std::string& path, const std::string& folder) {
    // Example: with folder "/t/", the path "/t/zipA/a.txt" passes the prefix test, and "/t/"
    // itself fails because the path must be longer than the folder. A prefix match alone would
    // still accept "/t/../keep/x", so the next line refuses any "/../" or "/./" step.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.find("/../") == std::string::npos && path.find("/./") == std::string::npos;
}

}  // namespace

CExtractedCopies::CExtractedCopies(std::string tempDir) : m_strTempDir(std::move(tempDir)) {
    // The trailing '/' lets OpenList build list names by plain concatenation.
    if (!m_strTempDir.empty() && m_strTempDir.back() != '/') m_strTempDir += '/';
}

CExtractedCopies::~CExtractedCopies() { DeleteAll(); }

void CExtractedCopies::OpenList() {
    std::random_device random;
    // Up to 20 random names are tried. The loop stops at the first one that opens, and m_listFd
    // stays -1 when none does.
    for (int attempt = 0; attempt < 20 && m_listFd < 0; ++attempt) {
        const std::string name =
            m_strTempDir + kListPrefix + std::to_string(random()) + kListSuffix;
        DirEntry info;
        // A name that already exists is skipped rather than opened, so another program's list is
        // not taken over.
        if (GetPathInfo(name, info) == 0) continue;
        os::FileOpenOptions options;
        options.access = os::FileAccess::write;
        options.lock = os::FileLock::exclusive;
        options.create = true;
        int fd = -1;
        if (os::OpenFile(name, options, &fd) == 0) {
            m_listFd = fd;
            m_strList = name;
        }
    }
}

void CExtractedCopies::Add(const std::string& copy) {
    if (copy.empty()) return;
    m_copies.push_back(copy);
    if (m_listFd < 0) OpenList();
    if (m_listFd < 0) return;  // deleted at exit all the same, only not after a crash
    std::uint64_t end = 0;
    std::string entry = copy;
    entry += '\0';
    // Each entry is the path plus a NUL, the separator SweepLeftovers splits on. When the seek
    // fails nothing is written, but the copy is still in m_copies and is still deleted at exit.
    if (os::SeekFile(m_listFd, 0, 2, &end) == 0) os::WriteFile(m_listFd, entry.data(), entry.size());
}

void CExtractedCopies::DeleteAll() {
    for (const std::string& copy : m_copies) DeleteExtractedCopy(copy);
    m_copies.clear();
    if (m_listFd >= 0) {
        // The list is removed while its descriptor still holds the lock, so a sweep cannot lock
        // and read it between the removal and the close.
        os::RemovePath(m_strList);
        os::CloseFile(m_listFd);
        m_listFd = -1;
        m_strList.clear();
    }
}

void CExtractedCopies::SweepLeftovers(const std::string& tempDir) {
    std::string folder = tempDir;
    if (folder.empty()) return;
    if (folder.back() != '/') folder += '/';
    std::vector<DirEntry> entries;
    if (ListFolder(folder, entries) != 0) return;
    const std::string prefix = kListPrefix, suffix = kListSuffix;
    for (const DirEntry& entry : entries) {
        const std::string& name = entry.name;
        // A list name needs the prefix, the suffix and at least one character between them.
        if (entry.type != EntryType::file || name.size() <= prefix.size() + suffix.size() ||
            name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 || entry.size == 0)
            continue;  // an empty list may be one that is about to be locked
        const std::string list = folder + name;
        os::FileOpenOptions options;
        options.access = os::FileAccess::readWrite;
        options.lock = os::FileLock::exclusive;
        int fd = -1;
        if (os::OpenFile(list, options, &fd) != 0) continue;  // its program still runs
        // The buffer is sized from the listing, and resize(done) keeps only the bytes actually
        // read.
        std::string text(static_cast<std::size_t>(entry.size), '\0');
        std::size_t done = 0;
        if (os::ReadFile(fd, text.data(), text.size(), &done) == 0) {
            text.resize(done);
            for (std::size_t from = 0; from < text.size();) {
                std::size_t end = text.find('\0', from);
                if (end == std::string::npos) break;  // a cut last entry is not trusted
                const std::string copy = text.substr(from, end - from);
                if (LiesBelow(copy, folder)) DeleteExtractedCopy(copy);
                from = end + 1;
            }
        }
        // The list goes even when the read failed, and it is closed only after removal, as in
        // DeleteAll.
        os::RemovePath(list);
        os::CloseFile(fd);
    }
}
