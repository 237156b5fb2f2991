#include "store/filememory.h"

#include <cassert>
#include <cstring>
#include <vector>

#include "host/strings.h"
#include "host/tovrinapp.h"
#include "os/errtext.h"
#include "os/file.h"
#include "os/tempfile.h"
#include "store/mappedmemfile.h"
#include "store/savecommit.h"

TOVRIN_IMPLEMENT_SERIAL(CFileMemory, CObject, 0)

namespace {

constexpr DWORD kHeaderVersion = 1;
constexpr DWORD kMaxEnd = 0xFFFFFFFF;  // offsets are 32 bits wide
constexpr std::size_t kCopyBufferSize = 0xFFFF;

constexpr unsigned kCannotOpen = 40048;
constexpr unsigned kCannotExtend = 40049;
constexpr unsigned kTooLarge = 40079;

[[noreturn]] void Tell(const std::string& text) {
    AppMessageBox(text);
    throw CUserException();
}

std::string CannotOpenText(const std::string& path) { return LoadAppString(kCannotOpen) + path; }

std::string DamagedText(const std::string& path) {
    return "The memory file " + path +
           " is damaged or incomplete: it is shorter than the index says.\n"
           "Please rebuild the index.";
}

std::string TooLargeText(DWORD n) {
    std::string text = LoadAppString(kTooLarge);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

void RemoveQuietly(const std::string& path) {
    try {
        CFile::Remove(path);
    } catch (const CFileException&) {
        // Left behind in a temporary folder: harmless.
    }
}

std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// A new empty file beside path ("<name>.XXXX.TMP"), opened and locked so
// that no cleanup takes it for a leftover while it is ours.
bool CreateLockedSibling(const std::string& path, CFile& file, std::string& sibling, int& err) {
    const std::size_t nameStart = NameStart(path);
    if (!CreateTempFile(path.substr(0, nameStart), path.substr(nameStart) + ".", &sibling, &err))
        return false;
    CFileException error(CFileException::none, 0, sibling);
    if (!file.Open(sibling, CFile::modeReadWrite | CFile::shareExclusive, &error)) {
        err = error.m_lOsError != 0 ? error.m_lOsError : EACCES;
        RemoveQuietly(sibling);
        return false;
    }
    return true;
}

// Fills the open file `to` with the first `used` bytes of `from` and zeros up
// to `capacity`, on disk. 0 or errno.
int CopyStoreBytes(const CFile& from, CFile& to, DWORD used, DWORD capacity) {
    if (int err = os::CopyFileData(from.GetHandle(), to.GetHandle(), used)) return err;
    // Whatever lay past the used part of the source is not copied: zeros.
    if (int err = os::SetFileLength(to.GetHandle(), used)) return err;
    if (int err = os::SetFileLength(to.GetHandle(), capacity)) return err;
    return 0;
}

}  // namespace

CFileMemory::CFileMemory() : m_map(std::make_unique<CMappedMemFile>()) {}

CFileMemory::CFileMemory(DWORD initial, DWORD growth, const std::string& ext)
    : m_map(std::make_unique<CMappedMemFile>()),
      m_strExt(ext),
      m_nInitial(initial),
      m_nGrowth(growth) {}

CFileMemory::~CFileMemory() {
    CloseFileAndMapping();
    if (!m_strStaged.empty()) Committed(std::string(), false);
    if (m_bTemporary && !m_strFile.empty()) RemoveQuietly(m_strFile);
}

DWORD CFileMemory::Allocate(DWORD n) {
    // A single allocation may exceed the growth limit; only an end beyond the
    // 32-bit offsets cannot be served. A store without a growth limit (made by
    // an archive, never given sizes) cannot grow at all: the record stores
    // rely on that to refuse the older inline form before reading its data.
    if (n > kMaxEnd - m_nUsed || (m_nGrowth == 0 && m_nUsed + n > m_nCapacity))
        Tell(TooLargeText(n));
    if (m_nUsed + n <= m_nCapacity) {
        const DWORD offset = m_nUsed;
        m_nUsed += n;
        return offset;
    }
    // Growing a read-only view would hand out space nobody can write.
    assert(!m_bMapped || m_map->IsWritable());

    // A store whose file could not be reopened still counts its old bytes:
    // a fresh file would replace them with zeros.
    if (!m_bOpen && m_nCapacity > 0) Tell(CannotOpenText(m_strFile));
    if (!m_bOpen) CreateBackingFile();

    const DWORD oldCapacity = m_nCapacity;
    std::uint64_t next;
    if (m_nCapacity == 0)
        next = m_nInitial;
    else if (m_nCapacity < m_nGrowth)
        next = 2ull * m_nCapacity;
    else
        next = std::uint64_t{m_nCapacity} + m_nGrowth;
    if (next > kMaxEnd) next = kMaxEnd;
    if (next < std::uint64_t{m_nUsed} + n) next = std::uint64_t{m_nUsed} + n;
    const DWORD newCapacity = static_cast<DWORD>(next);

    // The old view stays mapped until the new one exists, so any failure
    // below leaves the store with its data, its old capacity and its view.
    try {
        m_file.SetLength(newCapacity);
    } catch (const CFileException&) {
        try {
            m_file.SetLength(oldCapacity);
        } catch (const CFileException&) {
            // The file keeps a longer tail; the capacity still says what is valid.
        }
        AppMessageBoxId(kCannotExtend);
        throw CUserException();
    }
    if (!m_map->CreateMapping(m_file.GetHandle(), MapAccess::readWrite, newCapacity)) {
        try {
            m_file.SetLength(oldCapacity);
        } catch (const CFileException&) {
        }
        throw CUserException();
    }
    m_bMapped = true;
    m_pView = m_map->GetView();
    std::memset(m_pView + oldCapacity, 0, newCapacity - oldCapacity);
    m_nCapacity = newCapacity;

    const DWORD offset = m_nUsed;
    m_nUsed += n;
    return offset;
}

void CFileMemory::CreateBackingFile() {
    std::string path;
    int err = 0;
    if (!CreateTempFile(GetTovrinApp()->GetTempDir(), m_strExt, &path, &err)) Tell(ErrnoText(err));
    // Locked while it is ours, so that a cleanup never takes it for a leftover.
    if (!m_file.Open(path, CFile::modeReadWrite | CFile::shareExclusive)) {
        RemoveQuietly(path);
        Tell(CannotOpenText(path));
    }
    // An earlier temporary file that was closed without data is not needed.
    if (m_bTemporary && !m_strFile.empty()) RemoveQuietly(m_strFile);
    m_strFile = path;
    m_bTemporary = true;
    m_bOpen = true;
}

void CFileMemory::CloseFileAndMapping() {
    if (m_bMapped) {
        m_map->Close();
        m_bMapped = false;
    }
    m_pView = nullptr;
    if (m_bOpen) {
        m_file.Close();
        m_bOpen = false;
    }
}

void CFileMemory::Close() {
    m_nCapacity = 0;
    m_nUsed = 0;
    CloseFileAndMapping();
}

void CFileMemory::RefuseShortFile() {
    std::uint64_t length = 0;
    try {
        length = m_file.GetLength();
    } catch (const CFileException&) {
    }
    if (length >= m_nCapacity) return;
    const std::string path = m_strFile;
    Close();
    Tell(DamagedText(path));
}

bool CFileMemory::MapOpenFile(bool writable) {
    const MapAccess access = writable ? MapAccess::readWrite : MapAccess::read;
    if (!m_map->CreateMapping(m_file.GetHandle(), access, m_nCapacity)) return false;
    m_bMapped = true;
    m_pView = m_map->GetView();
    return true;
}

void CFileMemory::OpenReadOnly(CDocument* doc) {
    if (m_nCapacity == 0) return;
    CloseFileAndMapping();
    const std::string path = GetCompanionPath(doc);
    if (!m_file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        Close();
        Tell(CannotOpenText(path));
    }
    m_bOpen = true;
    m_strFile = path;
    m_strCompanion = path;
    RefuseShortFile();
    if (!MapOpenFile(false)) {
        Close();
        throw CUserException();
    }
}

bool CFileMemory::OpenForWrite() {
    if (!m_bMapped || !m_bOpen) return false;
    if (m_bTemporary) return RemapOpenFile(true);
    // The saved companion stays as it is until a save commits the copy.
    CFile copy;
    std::string copyPath;
    int err = 0;
    if (!CreateLockedSibling(m_strFile, copy, copyPath, err)) {
        m_nLastError = err;
        return false;
    }
    err = CopyStoreBytes(m_file, copy, m_nUsed, m_nCapacity);
    if (err != 0) {
        m_nLastError = err;
        copy.Close();
        RemoveQuietly(copyPath);
        return false;
    }
    CloseFileAndMapping();
    m_file = std::move(copy);
    m_bOpen = true;
    m_strFile = copyPath;
    m_bTemporary = true;
    if (!MapOpenFile(true)) {
        CloseFileAndMapping();
        RemoveQuietly(copyPath);
        m_bTemporary = false;
        m_strFile = m_strCompanion;
        ReopenReadOnly();
        return false;
    }
    return true;
}

bool CFileMemory::RemapOpenFile(bool writable) {
    if (!m_bOpen || m_nCapacity == 0) return false;
    const MapAccess access = writable ? MapAccess::readWrite : MapAccess::read;
    // The new view replaces the old one only once it exists.
    if (!m_map->CreateMapping(m_file.GetHandle(), access, m_nCapacity)) return false;
    m_bMapped = true;
    m_pView = m_map->GetView();
    return true;
}

bool CFileMemory::ReopenReadOnly() {
    // A temporary file stays open (and locked) while it is ours.
    if (m_bTemporary && m_bOpen) return RemapOpenFile(false);
    CloseFileAndMapping();
    if (m_nCapacity == 0) return false;  // nothing to map
    if (!m_file.Open(m_strFile, CFile::modeRead | CFile::shareDenyWrite)) return false;
    m_bOpen = true;
    RefuseShortFile();
    if (!MapOpenFile(false)) {
        m_file.Close();
        m_bOpen = false;
        return false;
    }
    return true;
}

bool CFileMemory::FileCoversUsedPart() const {
    if (m_nUsed == 0) return true;
    // A store that lost its file (or was refused already) holds nothing.
    if (!m_bOpen) return false;
    // Cut short under a read: what was read there were zeros.
    if (m_bMapped && m_map->IsDamaged()) return false;
    std::uint64_t length = 0;
    try {
        length = m_file.GetLength();
    } catch (const CFileException&) {
        return false;
    }
    return length >= m_nUsed;
}

void CFileMemory::RequireFileCoversUsedPart() {
    if (FileCoversUsedPart()) return;
    // The sizes stay, so that the store can neither grow into a fresh file
    // nor be reopened for writing: only a build mends it.
    CloseFileAndMapping();
    Tell(DamagedText(m_strFile));
}

std::string CFileMemory::GetCompanionPath(CDocument* doc) const {
    assert(doc);
    return CompanionPathFor(doc->GetIndexFilePath(), m_strExt);
}

std::string CompanionPathFor(const std::string& documentPath, const std::string& ext) {
    // Only the file name's own '.' counts: "/a.b/idx" becomes "/a.b/idx.fil".
    const std::size_t dot = documentPath.rfind('.');
    if (dot == std::string::npos || dot < NameStart(documentPath)) return documentPath + "." + ext;
    return documentPath.substr(0, dot + 1) + ext;
}

void CFileMemory::Serialize(CArchive& ar) {
    assert(ar.m_pDocument);
    if (ar.IsStoring())
        StoreBackingFile(ar);
    else
        LoadBackingFile(ar);
}

void CFileMemory::StoreBackingFile(CArchive& ar) {
    // A file cut short behind our back would be saved as the index's.
    if (m_bOpen && !FileCoversUsedPart())
        throw CArchiveException(CArchiveException::genericException, m_strFile);
    if (ar.m_pDocument->GetSaveCommit()) {
        StageForCommit(ar);
        return;
    }
    const std::string path = GetCompanionPath(ar.m_pDocument);
    const bool samePath =
        path == m_strFile || (!m_strFile.empty() && CFile::IsSameFile(path, m_strFile));
    if (!samePath) {
        const bool wasWritable = m_bMapped && m_map->IsWritable();
        // The temporary file becomes the companion by a rename: its bytes must
        // be on the disk first, or a crash soon after the save could leave a
        // companion of zeros behind a complete index document.
        if (m_bTemporary && m_bOpen) {
            if (m_bMapped) {
                const int err = m_map->FlushView(0, 0);
                if (err != 0)
                    throw CFileException(CFileException::CauseFromErrno(err), err, m_strFile);
            }
            m_file.Flush();
        }
        CloseFileAndMapping();
        try {
            if (m_bTemporary)
                MoveTemporaryTo(path);
            else
                CopyFileKeepStatus(m_strFile, path);
        } catch (...) {
            RestoreAfterFailedSave(wasWritable);
            throw;
        }
        m_strFile = path;
        m_bTemporary = false;
        OpenReadOnly(ar.m_pDocument);
        m_strCompanion = path;
    } else if (m_bOpen && m_bMapped) {
        const int err = m_map->FlushView(0, 0);
        if (err != 0) throw CFileException(CFileException::CauseFromErrno(err), err, m_strFile);
    }
    ar.WriteDword(kHeaderVersion);
    ar.WriteString(m_strExt);
    ar.WriteDword(m_nInitial);
    ar.WriteDword(m_nInitial);
    ar.WriteDword(m_nCapacity);
    ar.WriteDword(m_nUsed);
}

void CFileMemory::StageForCommit(CArchive& ar) {
    CSaveCommit& commit = *ar.m_pDocument->GetSaveCommit();
    const std::string path = GetCompanionPath(ar.m_pDocument);
    const bool samePath =
        path == m_strFile || (!m_strFile.empty() && CFile::IsSameFile(path, m_strFile));
    auto fail = [&](int err, const std::string& what) {
        throw CFileException(CFileException::CauseFromErrno(err), err, what);
    };
    std::string staged;
    if (m_nCapacity != 0 && !m_bOpen) {
        // A store that lost its file: its companion, if it is the same,
        // stays as it is; there is nothing to copy under a new name.
        if (!samePath) fail(ENOENT, m_strFile);
    } else if (m_nCapacity == 0) {
        // Nothing allocated: the companion is an empty file.
        CFile empty;
        int err = 0;
        if (!CreateLockedSibling(path, empty, staged, err)) fail(err, path);
        empty.Close();
    } else if (m_bTemporary) {
        // The bytes must be on the disk before any name points at them.
        if (m_bMapped) {
            if (int err = m_map->FlushView(0, 0)) fail(err, m_strFile);
        }
        m_file.Flush();
        const std::size_t nameStart = NameStart(path);
        const std::string head = path + ".";
        if (m_strFile.compare(0, head.size(), head) == 0 &&
            m_strFile.find('/', nameStart) == std::string::npos) {
            staged = m_strFile;  // an update's copy beside the companion already
        } else {
            CFile placeholder;
            int err = 0;
            if (!CreateLockedSibling(path, placeholder, staged, err)) fail(err, path);
            placeholder.Close();
            if (os::RenamePath(m_strFile, staged) == 0) {
                m_strFile = staged;  // the open file moves with its name
            } else {
                // Another file system: a copy beside the companion.
                if (!m_stagedFile.Open(staged, CFile::modeReadWrite | CFile::shareExclusive)) {
                    RemoveQuietly(staged);
                    fail(EACCES, staged);
                }
                m_strStaged = staged;
                err = CopyStoreBytes(m_file, m_stagedFile, m_nUsed, m_nCapacity);
                if (err == 0) err = os::FlushFile(m_stagedFile.GetHandle());
                if (err != 0) {
                    Committed(path, false);
                    fail(err, staged);
                }
            }
        }
    } else if (!samePath) {
        // Saved under a new name: a copy, and the old companion stays.
        int err = 0;
        if (!CreateLockedSibling(path, m_stagedFile, staged, err)) fail(err, path);
        m_strStaged = staged;
        err = CopyStoreBytes(m_file, m_stagedFile, m_nUsed, m_nCapacity);
        if (err == 0) err = os::FlushFile(m_stagedFile.GetHandle());
        CFileStatus status;
        if (err == 0 && m_file.GetStatus(status)) CFile::SetModifiedTime(staged, status.m_mtime);
        if (err != 0) {
            Committed(path, false);
            fail(err, staged);
        }
    }
    if (!staged.empty())
        commit.Add(staged, path, [this, path](bool committed) { Committed(path, committed); });
    ar.WriteDword(kHeaderVersion);
    ar.WriteString(m_strExt);
    ar.WriteDword(m_nInitial);
    ar.WriteDword(m_nInitial);
    ar.WriteDword(m_nCapacity);
    ar.WriteDword(m_nUsed);
}

void CFileMemory::Committed(const std::string& companion, bool committed) {
    if (!m_strStaged.empty()) {
        if (m_stagedFile.IsOpen()) {
            try {
                m_stagedFile.Close();
            } catch (const CFileException&) {
            }
        }
        if (!committed) RemoveQuietly(m_strStaged);
        m_strStaged.clear();
    }
    if (!committed) return;  // a moved temporary file stays ours, beside the companion
    if (m_bTemporary && m_strFile.rfind(companion + ".", 0) != 0) {
        // The temporary file was copied, not moved: it is not needed now.
        CloseFileAndMapping();
        RemoveQuietly(m_strFile);
    }
    m_bTemporary = false;
    OpenCommitted(companion);
}

void CFileMemory::OpenCommitted(const std::string& companion) {
    CloseFileAndMapping();
    m_strFile = companion;
    m_strCompanion = companion;
    if (m_nCapacity == 0) return;
    // Readers share a companion; the lock a temporary file had is dropped.
    if (!m_file.Open(companion, CFile::modeRead | CFile::shareDenyWrite)) return;
    m_bOpen = true;
    if (!MapOpenFile(false)) {
        m_file.Close();
        m_bOpen = false;
    }
}

void CFileMemory::MoveTemporaryTo(const std::string& path) {
    // rename replaces an older companion in one step: there is no moment
    // without one.
    try {
        CFile::Rename(m_strFile, path);
        return;
    } catch (const CFileException&) {
        // Most often another file system: copy instead.
    }
    CopyFileKeepStatus(m_strFile, path);
    RemoveQuietly(m_strFile);
}

void CFileMemory::RestoreAfterFailedSave(bool writable) {
    if (m_nCapacity == 0 || m_strFile.empty()) return;
    unsigned mode = CFile::modeRead | CFile::shareDenyWrite;
    if (writable)
        mode = CFile::modeReadWrite | (m_bTemporary ? CFile::shareDenyNone : CFile::shareExclusive);
    if (!m_file.Open(m_strFile, mode)) return;  // no view; the error in flight says why
    m_bOpen = true;
    if (!MapOpenFile(writable)) {
        m_file.Close();
        m_bOpen = false;
    }
}

void CFileMemory::LoadBackingFile(CArchive& ar) {
    if (m_bTemporary) {
        CloseFileAndMapping();
        RemoveQuietly(m_strFile);
        m_bTemporary = false;
    }
    Close();
    ar.ReadDword();  // version: any value
    std::string ext = ar.ReadString();
    ar.ReadDword();
    const DWORD initial = ar.ReadDword();
    const DWORD capacity = ar.ReadDword();
    const DWORD used = ar.ReadDword();
    if (ext.size() > 3) ext.resize(3);
    m_strExt = ext;
    m_nInitial = initial;
    m_nGrowth = initial;
    // The extension becomes part of a path: it must not lead elsewhere.
    if (used > capacity || ext.find_first_of(std::string("/\0", 2)) != std::string::npos) {
        Tell(DamagedText(GetCompanionPath(ar.m_pDocument)));
    }
    m_nCapacity = capacity;
    m_nUsed = used;
    OpenReadOnly(ar.m_pDocument);
}

void CopyFileKeepStatus(const std::string& source, const std::string& dest) {
    if (!source.empty() && CFile::IsSameFile(source, dest))
        throw CFileException(CFileException::accessDenied, 0, dest);

    // The copy goes to a sibling that replaces dest only when complete, so a
    // failure never leaves dest half-written or missing.
    const std::size_t nameStart = NameStart(dest);
    std::string temp;
    int err = 0;
    if (!CreateTempFile(dest.substr(0, nameStart), dest.substr(nameStart) + ".", &temp, &err))
        throw CFileException(CFileException::CauseFromErrno(err), err, dest);
    try {
        CFile out(temp, CFile::modeWrite | CFile::shareExclusive);
        if (!source.empty()) {
            CFile in(source, CFile::modeRead | CFile::shareDenyWrite);
            std::vector<BYTE> buffer(kCopyBufferSize);
            while (const std::size_t got = in.Read(buffer.data(), buffer.size()))
                out.Write(buffer.data(), got);
            out.Flush();
            out.Close();
            CFileStatus status;
            if (in.GetStatus(status)) CFile::SetModifiedTime(temp, status.m_mtime);
        }
        out.Close();
        CFile::Rename(temp, dest);
    } catch (...) {
        RemoveQuietly(temp);
        throw;
    }
}
