// CLockFile: an exclusive advisory lock (flock) on a lock file, usually the
// sibling of a file that several processes rewrite in turn. Acquire waits
// until the lock is free; the lock is released by Release or the destructor.
// The lock file is created when missing and never deleted: removing it would
// let two processes lock two different files of the same name.
// flock locks belong to an open file description, so two objects in one
// process exclude each other as two processes do. One owner, one thread at a
// time; the descriptor is close-on-exec, so started programs hold no lock.
#pragma once

#include <string>

class CLockFile {
public:
    CLockFile() = default;
    ~CLockFile();
    CLockFile(const CLockFile&) = delete;
    CLockFile& operator=(const CLockFile&) = delete;

    // Opens (creating with mode 0666 less the umask) and locks the file,
    // waiting for other holders. False with the errno in err when the file
    // cannot be opened or locked; the object is then unlocked.
    bool Acquire(const std::string& path, int& err);
    // Takes the lock without waiting: EWOULDBLOCK in err when someone holds
    // it, ENOENT when the file is missing and create is false. A lock file
    // that its holder removed (RemoveAndRelease) while we waited for it is
    // not the lock any more: the new one at path is taken instead.
    bool TryAcquire(const std::string& path, bool create, int& err);
    void Release();
    // For a lock file that is also a marker: removes it while the lock is
    // still held, then releases the lock.
    void RemoveAndRelease();
    bool IsLocked() const { return m_fd >= 0; }
    // The locked descriptor, for reading and writing the file's content.
    int GetDescriptor() const { return m_fd; }

private:
    int m_fd = -1;
    std::string m_path;
};
