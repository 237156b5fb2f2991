// CIndexJobLock: the writer lock of an unattended build or update (-b, -u).
// It is taken before the index is opened and held until the program ends,
// through the run and its save, so that of two runs of one index started
// together exactly one saves. The other is refused before it touches the
// index (it opens nothing and holds no lock the first one needs), with a
// message that names the run in its way. User-interface thread.
#pragma once

#include <string>

#include "store/writerlock.h"

class CIndexJobLock {
public:
    // False after telling the user that another run holds the index. A lock
    // that cannot be made at all (no such folder, say) is left to the open,
    // which tells why.
    bool Take(const std::string& indexPath);
    bool IsHeld() const { return m_lock.IsHeld(); }

private:
    CWriterLock m_lock;
};

// The refusal: holder is DescribeWriterLockHolder's text, or empty.
std::string OtherRunText(const std::string& indexPath, const std::string& holder);
