/*
 * Implements CFile by passing each call to the os layer's descriptor functions and turning any
 * nonzero errno they return into a CFileException that carries the cause, the errno and the file's
 * path. Open flags are first translated into os open options: access comes from the low two bits,
 * a lock from the share bits, and create and truncate from the mode bits. Open reports a failure
 * through an optional out-parameter, while the constructor and the other members throw. The
 * descriptor and path are set together on a successful open and handed over together on a move,
 * with -1 marking a closed object.
 */
#include "base/file.h"

#include <cassert>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "os/file.h"

namespace {

CFileException::Cause CauseOf(int err) {
    // Opening a folder as a file is refused like a file one may not open.
    if (err == EISDIR) return CFileException::accessDenied;
    return CFileException::CauseFromErrno(err);
}

[[noreturn]] void Throw(int err, const std::string& path) {
    throw CFileException(CauseOf(err), err, path);
}

// Example: modeRead | shareDenyWrite (0x20) gives read access with a shared lock, while
// modeReadWrite | shareDenyWrite (0x22) gives an exclusive one. shareExclusive, no share bits, or
// a combination such as 0x30 all fall to the exclusive default.
os::FileOpenOptions OptionsFor(unsigned flags) {
    os::FileOpenOptions options;
    const unsigned access = flags & 0x3;
    assert(access != 0x3 && "modeWrite and modeReadWrite together");
    options.access = access == CFile::modeWrite       ? os::FileAccess::write
                     : access == CFile::modeReadWrite ? os::FileAccess::readWrite
                                                      : os::FileAccess::read;
    const bool writing = options.access != os::FileAccess::read;
    switch (flags & 0x70) {
        case CFile::shareDenyNone: options.lock = os::FileLock::none; break;
        case CFile::shareDenyWrite:
            options.lock = writing ? os::FileLock::exclusive : os::FileLock::shared;
            break;
        default: options.lock = os::FileLock::exclusive; break;
    }
    options.create = (flags & CFile::modeCreate) != 0;
    // modeCreate alone (0x1000) truncates, and modeCreate | modeNoTruncate (0x3000) keeps the
    // existing content; without modeCreate, truncate is always false.
    options.truncate = options.create && (flags & CFile::modeNoTruncate) == 0;
    return options;
}

void FillStatus(const os::FileInfo& info, const std::string& path, CFileStatus& status) {
    status.m_ctime = info.ctime;
    status.m_mtime = info.mtime;
    status.m_mtimeNsec = info.mtimeNsec;
    status.m_atime = info.atime;
    status.m_size = info.size;
    unsigned attribute = 0;
    if (info.isDirectory) attribute |= 0x10;
    if (!info.ownerCanWrite) attribute |= 0x01;
    if (info.isRegular) attribute |= 0x20;
    std::filesystem::path p(path);
    std::string name = p.filename().string();
    if (name.empty()) name = p.parent_path().filename().string();  // "dir/"
    // Names that begin with a dot count as hidden; "." is excluded by the length test and ".."
    // explicitly.
    if (name.size() > 1 && name[0] == '.' && name != "..") attribute |= 0x02;
    status.m_attribute = attribute;
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(p, ec);
    // Falls back to the path as given when it cannot be made absolute.
    status.m_szFullName = ec ? path : full.lexically_normal().string();
}

}  // namespace

CFile::CFile(const std::string& path, unsigned flags) {
    // The error already holds the path and Open overwrites it on failure, so the thrown exception
    // always names the file.
    CFileException error(CFileException::none, 0, path);
    if (!Open(path, flags, &error)) throw error;
}

CFile::~CFile() {
    if (m_fd >= 0) os::CloseFile(m_fd);
}

CFile::CFile(CFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_strPath(std::move(other.m_strPath)) {}

CFile& CFile::operator=(CFile&& other) noexcept {
    if (this != &other) {
        // The file this object held is closed first, and any close error there is dropped.
        if (m_fd >= 0) os::CloseFile(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_strPath = std::move(other.m_strPath);
    }
    return *this;
}

bool CFile::Open(const std::string& path, unsigned flags, CFileException* error) {
    assert(m_fd < 0 && "CFile::Open on an open file");
    int fd = -1;
    int err = os::OpenFile(path, OptionsFor(flags), &fd);
    if (err != 0) {
        if (error) *error = CFileException(CauseOf(err), err, path);
        return false;
    }
    m_fd = fd;
    m_strPath = path;
    return true;
}

void CFile::Close() {
    if (m_fd < 0) return;
    // The descriptor is cleared before closing, so the object counts as closed even when the close
    // fails and throws.
    int fd = std::exchange(m_fd, -1);
    if (int err = os::CloseFile(fd)) Throw(err, m_strPath);
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    assert(m_fd >= 0);
    std::size_t done = 0;
    if (int err = os::ReadFile(m_fd, buffer, count, &done)) Throw(err, m_strPath);
    return done;
}

std::size_t CFile::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const {
    assert(m_fd >= 0);
    std::size_t done = 0;
    if (int err = os::ReadFileAt(m_fd, buffer, count, offset, &done)) Throw(err, m_strPath);
    return done;
}

void CFile::Write(const void* buffer, std::size_t count) {
    assert(m_fd >= 0);
    if (int err = os::WriteFile(m_fd, buffer, count)) Throw(err, m_strPath);
}

std::uint64_t CFile::Seek(std::int64_t offset, SeekPosition from) {
    assert(m_fd >= 0);
    std::uint64_t position = 0;
    if (int err = os::SeekFile(m_fd, offset, from, &position)) {
        // Any seek failure, such as a position before the start, is reported as badSeek whatever
        // the errno.
        throw CFileException(CFileException::badSeek, err, m_strPath);
    }
    return position;
}

std::uint64_t CFile::GetPosition() const {
    assert(m_fd >= 0);
    std::uint64_t position = 0;
    // The position is read by a zero-length seek from the current position.
    if (int err = os::SeekFile(m_fd, 0, current, &position)) Throw(err, m_strPath);
    return position;
}

std::uint64_t CFile::GetLength() const {
    assert(m_fd >= 0);
    os::FileInfo info;
    if (int err = os::GetFileInfo(m_fd, &info)) Throw(err, m_strPath);
    return info.size;
}

void CFile::SetLength(std::uint64_t length) {
    assert(m_fd >= 0);
    if (int err = os::SetFileLength(m_fd, length)) Throw(err, m_strPath);
}

void CFile::Flush() {
    assert(m_fd >= 0);
    if (int err = os::FlushFile(m_fd)) Throw(err, m_strPath);
}

bool CFile::GetStatus(CFileStatus& status) const {
    if (m_fd < 0) return false;
    os::FileInfo info;
    // A failure here yields false instead of an exception.
    if (os::GetFileInfo(m_fd, &info) != 0) return false;
    FillStatus(info, m_strPath, status);
    return true;
}

bool CFile::GetStatus(const std::string& path, CFileStatus& status) {
    os::FileInfo info;
    if (path.empty() || os::GetPathInfo(path, &info) != 0) return false;
    FillStatus(info, path, status);
    return true;
}

void CFile::SetModifiedTime(const std::string& path, std::time_t mtime) {
    if (int err = os::SetPathModifiedTime(path, mtime)) Throw(err, path);
}

void CFile::Remove(const std::string& path) {
    if (int err = os::RemovePath(path)) Throw(err, path);
}

void CFile::Rename(const std::string& from, const std::string& to) {
    // A failure names the source path.
    if (int err = os::RenamePath(from, to)) Throw(err, from);
}

bool CFile::IsSameFile(const std::string& a, const std::string& b) { return os::IsSameFile(a, b); }
