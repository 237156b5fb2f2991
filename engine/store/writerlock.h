// CWriterLock: the writer lock of one index, an exclusive flock on its commit
// marker (savecommit.h), never waited for. Of two processes one holds it and
// the other is refused at once. Within one process it is shared: a
// command-line build or update takes it before it opens the index and holds
// it through the run and the save, which take it again here without waiting,
// so that no other run can slip in between them. Letting go of the last
// holder in the process removes the marker when it is empty (a marker that
// still names a save is left for the next open to finish).
// Any thread; the holders in one process take turns (the busy flag).
#pragma once

#include <memory>
#include <string>

class CWriterLock {
public:
    CWriterLock();
    ~CWriterLock();
    CWriterLock(const CWriterLock&) = delete;
    CWriterLock& operator=(const CWriterLock&) = delete;

    // Takes the lock of the index that path belongs to (the document or a
    // companion), first finishing a save that a killed program committed.
    // False with EWOULDBLOCK in err while another process holds it, or with
    // the errno when the marker cannot be made. Throws CFileException when
    // that save cannot be finished.
    bool Take(const std::string& path, int& err);
    void Release();
    bool IsHeld() const { return m_shared != nullptr; }
    // The marker's locked descriptor, for writing a commit into it.
    int GetDescriptor() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// Who holds the writer lock of the index that path belongs to: "process N"
// and its command line, or empty when the system does not say.
std::string DescribeWriterLockHolder(const std::string& path);
