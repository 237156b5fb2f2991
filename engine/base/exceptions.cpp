/*
 * Builds the file and archive exceptions and turns a system errno into the nearest file-error
 * cause, so callers can branch on a small fixed set of causes instead of on platform error
 * numbers.
 */
#include "base/exceptions.h"

#include <cerrno>

// The base message is built from path before m_strFileName moves it, because the base class is
// initialised ahead of the members.
CFileException::CFileException(Cause cause, int osError, std::string path)
    : CException("file error on " + path), m_cause(cause), m_lOsError(osError),
      m_strFileName(std::move(path)) {}

CFileException::Cause CFileException::CauseFromErrno(int err) {
    switch (err) {
        case 0: return none;
        case ENOENT: return fileNotFound;
        case ENAMETOOLONG:
        case ENOTDIR:
        case ELOOP: return badPath;
        case EMFILE:
        case ENFILE: return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS: return accessDenied;
        case EBADF: return invalidFile;
        case EBUSY: return removeCurrentDir;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return diskFull;
        case ESPIPE:
        case EINVAL: return badSeek;
        case EIO: return hardIO;
        case EWOULDBLOCK: return sharingViolation;
        default: return genericException;
    }
}

CArchiveException::CArchiveException(Cause cause, std::string fileName)
    : CException("archive error"), m_cause(cause), m_strFileName(std::move(fileName)) {}
