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
    void Release();
    bool IsLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
