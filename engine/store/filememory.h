// CFileMemory: a growable backing file mapped into memory as one view. A
// store hands out space by offset (Allocate) and turns an offset into a
// pointer only for immediate use, since the view moves when the file grows.
// The backing file is a temporary file while a new store fills, and the
// companion file of the index document (named after it, with the store's
// extension) once saved. One thread at a time (the worker while it runs, the
// user-interface thread otherwise). The object owns its file and mapping and
// deletes a temporary backing file when destroyed.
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

    // Offset of n new zero bytes; tells the user and throws CUserException on
    // failure, leaving the store as it was.
    DWORD Allocate(DWORD n);
    // View base plus offset when a view exists and offset < used; else null.
    BYTE* GetPointer(DWORD offset) const;
    void Close();
    void OpenReadOnly(CDocument* doc);
    bool OpenForWrite();
    bool ReopenReadOnly();
    std::string GetCompanionPath(CDocument* doc) const;
    void Serialize(CArchive& ar) override;

    DWORD GetUsed() const { return m_nUsed; }
    DWORD GetCapacity() const { return m_nCapacity; }
    DWORD GetInitial() const { return m_nInitial; }
    DWORD GetGrowth() const { return m_nGrowth; }
    const std::string& GetExtension() const { return m_strExt; }
    const std::string& GetFileName() const { return m_strFile; }
    bool IsTemporary() const { return m_bTemporary; }
    bool IsOpen() const { return m_bOpen; }
    bool IsMapped() const { return m_bMapped; }

private:
    void StoreBackingFile(CArchive& ar);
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
};

// Creates or truncates dest and copies source into it through a 0xFFFF-byte
// buffer, then gives dest the source's modification time. An empty source name
// leaves dest empty. Throws CFileException.
void CopyFileKeepStatus(const std::string& source, const std::string& dest);
