#include "indexjoblock.h"

#include <cerrno>

#include "base/exceptions.h"
#include "host/tovrinapp.h"

bool CIndexJobLock::Take(const std::string& indexPath) {
    int err = 0;
    try {
        if (m_lock.Take(indexPath, err)) return true;
    } catch (const CFileException&) {
        // A save a killed run committed could not be finished: the open
        // says what is wrong with the files.
        return true;
    }
    if (err != EWOULDBLOCK) return true;
    AppMessageBox(OtherRunText(indexPath, DescribeWriterLockHolder(indexPath)),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

std::string OtherRunText(const std::string& indexPath, const std::string& holder) {
    return indexPath + " is being built, updated or saved by " +
           (holder.empty() ? std::string("another program") : "another run (" + holder + ")") +
           ".\nThis run ends without changing the index.";
}
