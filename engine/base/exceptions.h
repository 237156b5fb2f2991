// The exception kinds of the class-library layer. Failures travel as these:
// a file error (cause, errno, path), an archive error (cause, while reading or
// writing an index document), memory as std::bad_alloc, and the quiet user
// exception that unwinds after the user has already been told.
// Thread-safe: plain values, thrown and caught on any thread.
#pragma once

#include <stdexcept>
#include <string>

class CException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(Cause cause, int osError, std::string path);

    Cause m_cause;
    int m_lOsError;  // errno, 0 when the cause did not come from the system
    std::string m_strFileName;

    // Maps an errno value to the nearest cause.
    static Cause CauseFromErrno(int err);
};

class CArchiveException : public CException {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(Cause cause, std::string fileName = {});

    Cause m_cause;
    std::string m_strFileName;
};

// Thrown once the user has been told what went wrong (or asked to stop):
// callers unwind without showing anything further.
class CUserException : public CException {
public:
    CUserException() : CException("user exception") {}
};
