#include "base/document.h"

#include "base/file.h"

#include <cerrno>
#include <stdexcept>
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "os/errtext.h"
#include "os/filekind.h"
#include "os/replacefile.h"
#include "store/savecommit.h"

namespace {

std::string FileErrorText(const CFileException& e) {
    // A disc or a write-protected medium denies everyone: the system's
    // reason says so, "access was denied" would send the user to the rights.
    if (e.m_lOsError == EROFS) return ErrnoText(EROFS) + ".";
    switch (e.m_cause) {
        case CFileException::fileNotFound: return "the file was not found.";
        case CFileException::badPath: return "the path is not valid.";
        case CFileException::accessDenied: return "access was denied.";
        case CFileException::sharingViolation:
        case CFileException::lockViolation: return "another program is using it.";
        case CFileException::diskFull: return "the disk is full.";
        case CFileException::endOfFile: return "the file ended unexpectedly.";
        default: break;
    }
    if (e.m_lOsError != 0) return ErrnoText(e.m_lOsError) + ".";
    return "a file error occurred.";
}

std::string ArchiveErrorText(const CArchiveException& e, const std::string& path) {
    // A companion refused while the document was read is named itself.
    if (!e.m_strFileName.empty() && e.m_strFileName != path)
        return DamagedIndexText(e.m_strFileName);
    switch (e.m_cause) {
        case CArchiveException::badSchema:
            return "it was written by a newer version of the program, or it is damaged.";
        case CArchiveException::endOfFile: return "the file ended unexpectedly.";
        default: return "it is not in the expected format, or it is damaged.";
    }
}

// Why path cannot hold a document; empty when it may (a regular file, or
// something the open itself reports on). A pipe, a device or a file of the
// kernel would read as an empty document, or hang, or do harm when read.
std::string NotAStoredFile(const std::string& path) {
    os::FileKind kind = os::FileKind::regular;
    if (os::GetFileKind(path, &kind) != 0) return {};
    switch (kind) {
        case os::FileKind::regular:
        case os::FileKind::folder: return {};
        case os::FileKind::pipe: return "it is a named pipe, not a file.";
        case os::FileKind::device: return "it is a device, not a file.";
        case os::FileKind::socket: return "it is a socket, not a file.";
        case os::FileKind::kernel:
            return "it is a file the system makes up as it is read (like those under /proc), not a "
                   "stored file.";
        case os::FileKind::other: break;
    }
    return "it is not a regular file.";
}

// Removes the sibling of a save that did not complete.
class SiblingGuard {
public:
    explicit SiblingGuard(std::string path) : m_path(std::move(path)) {}
    ~SiblingGuard() {
        if (!m_path.empty()) DiscardReplacementSibling(m_path);
    }
    void Release() { m_path.clear(); }

private:
    std::string m_path;
};

}  // namespace

bool CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(false);
    m_strPathName.clear();
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
    if (const std::string why = NotAStoredFile(path); !why.empty()) {
        ReportSaveLoadException(path, std::make_exception_ptr(std::runtime_error(why)), false);
        return false;
    }
    RecoverIndexFiles(path, GetTovrinApp()->GetTempDir());
    CFile file;
    CFileException error(CFileException::none, 0, path);
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        ReportSaveLoadException(path, std::make_exception_ptr(error), false);
        return false;
    }
    DeleteContents();
    // Dirty while loading: a load that fails part-way leaves nothing to keep.
    SetModifiedFlag(true);
    try {
        if (file.GetLength() != 0) {
            CArchive ar(&file, CArchive::load, this);
            Serialize(ar);
            ar.Close();
        }
        file.Close();
    } catch (...) {
        ReportSaveLoadException(path, std::current_exception(), false);
        DeleteContents();
        SetModifiedFlag(false);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
    try {
        // The exclusive lock on the present file refuses a save while another
        // program reads it; it is held until the new file has replaced it.
        CFile target;
        CFileException targetError(CFileException::none, 0, path);
        if (!target.Open(path, CFile::modeWrite | CFile::shareExclusive, &targetError) &&
            targetError.m_cause != CFileException::fileNotFound) {
            throw targetError;
        }
        CSaveCommit commit(path);
        int err = 0;
        if (!commit.Begin(err)) {
            throw CFileException(err == EWOULDBLOCK ? CFileException::sharingViolation
                                                    : CFileException::CauseFromErrno(err),
                                 err, path);
        }
        std::string sibling;
        if (!CreateReplacementSibling(path, sibling, err))
            throw CFileException(CFileException::CauseFromErrno(err), err, path);
        SiblingGuard guard(sibling);
        // Held (and locked) until the commit, so that no cleanup takes it.
        CFile file(sibling, CFile::modeWrite | CFile::shareExclusive);
        m_pSaveCommit = &commit;
        try {
            CArchive ar(&file, CArchive::store, this);
            Serialize(ar);
            ar.Close();
        } catch (...) {
            m_pSaveCommit = nullptr;
            throw;
        }
        m_pSaveCommit = nullptr;
        file.Flush();
        try {
            commit.Commit(sibling);
        } catch (...) {
            // A whole marker names the sibling: the next open renames it.
            if (commit.IsCommitted()) guard.Release();
            throw;
        }
        guard.Release();
        file.Close();
    } catch (...) {
        ReportSaveLoadException(path, std::current_exception(), true);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::CanCloseFrame(CMainFrameLink*) { return SaveModified(); }

bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    const std::string name = m_strPathName.empty() ? std::string("Untitled") : m_strPathName;
    switch (AppMessageBox("Save changes to " + name + "?", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL: return false;
        case IDYES: return DoFileSave();
        default: return true;
    }
}

bool CDocument::DoSave(const std::string& path) {
    if (!OnSaveDocument(path)) return false;
    SetPathName(path);
    return true;
}

bool CDocument::DoFileSave() {
    if (m_strPathName.empty()) return SaveUntitled();
    return DoSave(m_strPathName);
}

void CDocument::ReportSaveLoadException(const std::string& path, std::exception_ptr error,
                                        bool saving) {
    std::string why;
    try {
        std::rethrow_exception(error);
    } catch (const CUserException&) {
        return;
    } catch (const CFileException& e) {
        why = FileErrorText(e);
    } catch (const CArchiveException& e) {
        why = ArchiveErrorText(e, path);
    } catch (const std::bad_alloc&) {
        why = "there is not enough memory.";
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "an unexpected error occurred.";
    }
    AppMessageBox((saving ? "Could not save " : "Could not open ") + path + ":\n" + why,
                  MB_OK | MB_ICONEXCLAMATION);
}
