// CFile: the class-library file object over one OS descriptor. Sharing is
// advisory flock, never waited for; a lock that cannot be taken fails the
// open with sharingViolation:
//   shareDenyNone   no lock;
//   shareDenyWrite  a shared lock when only reading (readers deny writers),
//                   an exclusive one when writing (a writer denies them all);
//   shareExclusive  (or no share flag) an exclusive lock.
// modeCreate without modeNoTruncate empties the file only once the lock is
// held. Every descriptor is close-on-exec. One owner, one thread at a time;
// the destructor closes (errors there are lost: call Close).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "base/exceptions.h"

struct CFileStatus {
    std::time_t m_ctime = 0;  // creation (status change) time
    std::time_t m_mtime = 0;  // last modification
    long m_mtimeNsec = 0;     // its nanoseconds
    std::time_t m_atime = 0;
    std::uint64_t m_size = 0;
    unsigned m_attribute = 0;  // file attribute bits (0x1 read-only, 0x2 hidden, 0x10 directory, 0x20 archive)
    std::string m_szFullName;
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        shareDenyWrite = 0x0020,
        shareExclusive = 0x0010,
        modeNoTruncate = 0x2000,
        modeCreate = 0x1000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Throws CFileException when the open fails.
    CFile(const std::string& path, unsigned flags);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    CFile(CFile&& other) noexcept;
    CFile& operator=(CFile&& other) noexcept;

    // Returns false and fills *error (when given) instead of throwing.
    bool Open(const std::string& path, unsigned flags, CFileException* error = nullptr);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Reads up to count bytes; returns the number read (0 at the end).
    std::size_t Read(void* buffer, std::size_t count);
    // Reads up to count bytes at offset without moving the position; any
    // thread may read its own part of one open file so.
    std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const;
    // Writes all bytes or throws (diskFull, hardIO, ...).
    void Write(const void* buffer, std::size_t count);
    std::uint64_t Seek(std::int64_t offset, SeekPosition from);
    std::uint64_t GetPosition() const;
    std::uint64_t GetLength() const;
    // Reserves the disk space first, so a full disk throws diskFull here
    // rather than failing later through a mapping.
    void SetLength(std::uint64_t length);
    void Flush();

    int GetHandle() const { return m_fd; }
    const std::string& GetFilePath() const { return m_strPath; }
    bool GetStatus(CFileStatus& status) const;

    static bool GetStatus(const std::string& path, CFileStatus& status);
    // Sets the modification time (and leaves the access time) of a path.
    static void SetModifiedTime(const std::string& path, std::time_t mtime);
    static void Remove(const std::string& path);                        // throws
    static void Rename(const std::string& from, const std::string& to);  // throws
    // True when both paths exist and are the same file (device and inode).
    static bool IsSameFile(const std::string& a, const std::string& b);

private:
    int m_fd = -1;
    std::string m_strPath;
};
