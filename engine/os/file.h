// The OS file layer: descriptors, advisory locks and file metadata over POSIX.
// Every call returns 0 or the errno value of the failure (a lock held by
// someone else is EWOULDBLOCK), so that the class-library layer above turns
// it into its own exceptions. Every descriptor is opened close-on-exec, so a
// program we start never holds one of our files or its lock. The caller owns
// the descriptors it gets. Any thread; the fault hook is process-wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace os {

enum class FileAccess { read, write, readWrite };
// Advisory flock lock taken at open, never waited for.
enum class FileLock { none, shared, exclusive };

struct FileOpenOptions {
    FileAccess access = FileAccess::read;
    FileLock lock = FileLock::none;
    bool create = false;    // create when missing
    bool truncate = false;  // empty the file once the lock is held
    // Create a new file or fail with EEXIST when the name is taken, by a
    // symbolic link too (never followed): two creators never share a file.
    bool createNew = false;
};

struct FileInfo {
    std::time_t ctime = 0;
    std::time_t mtime = 0;
    long mtimeNsec = 0;  // the nanoseconds of mtime
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::time_t atime = 0;
    std::uint64_t size = 0;
    bool isDirectory = false;
    bool isRegular = false;
    bool ownerCanWrite = false;
};

// Opens path; a directory is refused with EISDIR. The lock is taken before
// any truncation, so a refused open never empties a file someone holds.
int OpenFile(const std::string& path, const FileOpenOptions& options, int* fd);
int CloseFile(int fd);
// Reads until count bytes or the end of the file; *done gets the bytes read.
int ReadFile(int fd, void* buffer, std::size_t count, std::size_t* done);
// As ReadFile at offset, without moving the file position (any thread may
// read its own part of one descriptor so).
int ReadFileAt(int fd, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* done);
// Writes all count bytes.
int WriteFile(int fd, const void* buffer, std::size_t count);
// whence: 0 begin, 1 current, 2 end; *position gets the new position.
int SeekFile(int fd, std::int64_t offset, int whence, std::uint64_t* position);
int GetFileInfo(int fd, FileInfo* info);
int GetPathInfo(const std::string& path, FileInfo* info);
// Growing reserves the blocks first (posix_fallocate), so a full disk fails
// here with ENOSPC and not later through a mapping; then ftruncate.
int SetFileLength(int fd, std::uint64_t length);
int FlushFile(int fd);
// Sets the modification time and leaves the access time as it is.
int SetPathModifiedTime(const std::string& path, std::time_t mtime);
int RemovePath(const std::string& path);
int RenamePath(const std::string& from, const std::string& to);
// Hard-links `from` to the new name `to`; EEXIST when `to` is taken (nothing
// is replaced).
int LinkPath(const std::string& from, const std::string& to);
// A new regular file in folder that has no name yet (O_TMPFILE), open for
// writing: it vanishes with its descriptor unless NameUnnamedFile names it,
// so a program killed before that leaves nothing. EOPNOTSUPP, EISDIR or
// EINVAL where the file system cannot make one.
int CreateUnnamedFile(const std::string& folder, int* fd);
// Gives such a file the name path; EEXIST when it is taken.
int NameUnnamedFile(int fd, const std::string& path);
// True when both paths exist and name the same file (device and inode).
bool IsSameFile(const std::string& a, const std::string& b);
// Flushes the folder's entries (new, renamed and removed names) to disk.
int FlushFolder(const std::string& folder);
// Takes an exclusive flock on an open descriptor without waiting
// (EWOULDBLOCK when someone holds any lock on the file).
int TryLockExclusive(int fd);
// Removes a regular file (never through a link) that nobody holds a lock on
// and that was last changed at least minAgeSeconds ago; 0 when removed.
int RemoveIfAbandoned(const std::string& path, int minAgeSeconds);
// Makes `to` (open for writing, empty) hold the first `length` bytes of
// `from`: a reflink clone where the file system shares blocks, else a copy
// in the kernel, else through a buffer. `to` may end up longer than length
// only by a clone; callers set the length they want afterwards.
int CopyFileData(int from, int to, std::uint64_t length);

// Test hook: the next SetFileLength (in any thread) fails with err instead
// of changing the file; 0 clears a pending failure. One-shot.
void FailNextSetFileLength(int err);
// Test hook: after `skip` more successful calls, CopyFileData fails with err
// (0 clears). One-shot.
void FailCopyFileData(int err, int skip = 0);
// Test hook, called around every RenamePath: with done false just before the
// rename, with done true just after it succeeded. A test that simulates a
// killed program ends the process from it. Null clears it.
using RenameHook = void (*)(const std::string& from, const std::string& to, bool done);
void SetRenameHook(RenameHook hook);
// Test hook: the next WriteFile (in any thread) fails with err without
// writing; 0 clears a pending failure. One-shot.
void FailNextWriteFile(int err);
// Test hook, called before every WriteFile with its descriptor; a test that
// simulates a killed program ends the process from it. Null clears it.
using WriteHook = void (*)(int fd);
void SetWriteHook(WriteHook hook);

}  // namespace os
