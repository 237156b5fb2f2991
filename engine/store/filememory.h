// CFileMemory: a growable backing file mapped into memory as one view. A
// store hands out space by offset (Allocate) and turns an offset into a
// pointer only for immediate use, since the view moves when the file grows.
// The backing file is a temporary file while a new store fills, and the
// companion file of the index document (named after it, with the store's
// extension) once saved. One thread at a time (the worker while it runs, the
// user-interface thread otherwise). The object owns its file and mapping and
// deletes a temporary backing file when destroyed. Readers of a companion
// deny writers, a writer holds it exclusively, a temporary file is shared.
// Failures are shown to the user (AppMessageBox) before CUserException.
#pragma once

#include <memory>
#include <string>

#include "base/archive.h"
#include "base/file.h"
#include "base/types.h"

class CMappedMemFile;

class CFileMemory : public CObject {
    TOVRIN_DECLARE_SERIAL(CFileMemory)
public:
    CFileMemory();
    CFileMemory(DWORD initial, DWORD growth, const std::string& ext);
    ~CFileMemory() override;
    CFileMemory(const CFileMemory&) = delete;
    CFileMemory& operator=(const CFileMemory&) = delete;

    // Offset of n new zero bytes. The first growth creates the temporary file;
    // the capacity starts at the initial size, doubles below the growth limit,
    // then grows by it, or becomes exactly used + n when that is larger. Only
    // a request ending beyond 32-bit offsets, or any growth of a store whose
    // growth limit is 0, is refused (40079). On failure it
    // tells the user and throws CUserException, leaving data, capacity and
    // view as they were. The store must not be mapped read-only.
    DWORD Allocate(DWORD n);
    // View base plus offset when a view exists and offset < used; else null.
    BYTE* GetPointer(DWORD offset) const {
        return m_pView && offset < m_nUsed ? m_pView + offset : nullptr;
    }
    // Capacity and used size 0, no view, file closed; a temporary file is
    // kept (and still deleted at destruction).
    void Close();
    // Maps the document's companion file read-only; nothing for capacity 0.
    // A missing, locked or short companion is refused: message, empty store,
    // CUserException.
    void OpenReadOnly(CDocument* doc);
    // Makes the store writable without touching its companion: the companion
    // is copied (a reflink where the file system shares blocks) into a
    // temporary sibling, which the store then runs on and which the next
    // save commits. A store already on a temporary file is just mapped
    // writable. False (still on the read-only view) when the store is empty
    // or the copy cannot be made (GetLastError says why).
    bool OpenForWrite();
    // Back to the read-only view; false (no view) when that fails.
    bool ReopenReadOnly();
    // Whether the open file still holds the used part (another program may
    // have truncated it, also while the view was read); false for a store
    // with a used part and no file.
    bool FileCoversUsedPart() const;
    // When it does not: tells the user, drops the view (nothing is left to
    // fault on; the sizes stay, so the store cannot grow or be reopened for
    // writing) and throws CUserException.
    void RequireFileCoversUsedPart();
    // The document's path with the file name's extension replaced by the
    // store's, or "." and the extension appended when the file name has none.
    std::string GetCompanionPath(CDocument* doc) const;
    // Storing (ar.m_pDocument the document saved): moves the temporary file to
    // the companion name (copies when it cannot), copies a companion saved
    // under a new name, or flushes when the name is the same; then continues
    // read-only on the companion and writes the header. Loading: reads the
    // header and maps the companion read-only.
    void Serialize(CArchive& ar) override;

    DWORD GetUsed() const { return m_nUsed; }
    DWORD GetCapacity() const { return m_nCapacity; }
    DWORD GetInitial() const { return m_nInitial; }
    DWORD GetGrowth() const { return m_nGrowth; }
    const std::string& GetExtension() const { return m_strExt; }
    const std::string& GetFileName() const { return m_strFile; }
    bool IsTemporary() const { return m_bTemporary; }
    // The companion file this store was loaded from or last saved to; empty
    // for a store never saved.
    const std::string& GetCompanionFile() const { return m_strCompanion; }
    // The file that holds the store's bytes as the running save writes them.
    const std::string& GetDataFile() const { return m_strStaged.empty() ? m_strFile : m_strStaged; }
    // errno of the last OpenForWrite that failed to make its copy.
    int GetLastError() const { return m_nLastError; }
    bool IsOpen() const { return m_bOpen; }
    bool IsMapped() const { return m_bMapped; }

private:
    void StoreBackingFile(CArchive& ar);
    // Within a document's save: the bytes are flushed into a sibling of the
    // companion that the save's commit renames into place.
    void StageForCommit(CArchive& ar);
    void Committed(const std::string& companion, bool committed);
    // Opens the companion read-only after a commit; no view when it fails.
    void OpenCommitted(const std::string& companion);
    // Maps the open file again, read-only or writable.
    bool RemapOpenFile(bool writable);
    void LoadBackingFile(CArchive& ar);
    void CreateBackingFile();
    void MoveTemporaryTo(const std::string& path);
    void RestoreAfterFailedSave(bool writable);
    // Closes mapping and file; capacity and used size stay.
    void CloseFileAndMapping();
    // Tells the user, empties the store and throws when the open file is
    // shorter than the capacity.
    void RefuseShortFile();
    // Maps the open file's first m_nCapacity bytes; false when not mapped.
    bool MapOpenFile(bool writable);

    CFile m_file;
    bool m_bOpen = false;
    std::unique_ptr<CMappedMemFile> m_map;
    bool m_bMapped = false;
    std::string m_strExt;
    DWORD m_nInitial = 0;
    DWORD m_nGrowth = 0;
    DWORD m_nCapacity = 0;
    DWORD m_nUsed = 0;
    BYTE* m_pView = nullptr;
    std::string m_strFile;
    bool m_bTemporary = false;
    std::string m_strCompanion;
    // A copy made for the running save, locked while it is ours.
    CFile m_stagedFile;
    std::string m_strStaged;
    int m_nLastError = 0;
};

// The companion file of an index document for a store's extension: the
// file name's extension replaced, or "." and ext appended when it has none.
std::string CompanionPathFor(const std::string& documentPath, const std::string& ext);

// Copies source to dest through a 0xFFFF-byte buffer and gives dest the
// source's modification time. The copy is written to a temporary sibling of
// dest and renamed over it, so dest is replaced only by a complete copy. An
// empty source name makes dest empty. Copying a file onto itself (same device
// and inode) is refused. Throws CFileException; dest is unchanged then.
void CopyFileKeepStatus(const std::string& source, const std::string& dest);
