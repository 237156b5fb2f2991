// CFileStorage: the store of file, folder and volume records (each with a
// FileRecordHeader), with the lookups by name within a folder and by full
// path, and the full path of a record. A volume record's text is its label, a
// folder record's the full folder path ending in '/', a file record's the bare
// name; folders of every depth hang under their volume. Names compare exactly:
// Linux names are case-sensitive, so README and readme are two files, while
// the bucket of a name keeps the designed case fold. '/' is the only
// separator. Owned by the index object; same threads as CTextStorage.
#pragma once

#include <string>
#include <vector>

#include "store/recordheaders.h"
#include "store/textstorage.h"

class CFileStorage : public CTextStorage {
    TOVRIN_DECLARE_SERIAL(CFileStorage)
public:
    static constexpr DWORD kInitial = 0xFFFF;
    static constexpr DWORD kGrowth = 0xFFFFF;

    // For the archive.
    CFileStorage();
    explicit CFileStorage(DWORD buckets);

    // Adds a record and sets its parent at once (what a build does for every
    // record); the other header fields stay 0.
    DWORD AddInFolder(const char* name, DWORD parent, DWORD* pCount);
    // Earliest record of the name's chain whose text is exactly name and whose
    // parent is parent (0 for volume labels); 0 when none.
    DWORD FindInFolder(const char* name, DWORD parent);
    // Earliest folder record (one whose parent is a volume record) with
    // exactly that text, on whatever volume; 0 when none.
    DWORD FindFolderOnAnyVolume(const char* folder) const;
    // A file record by its full path (its folder's text followed by its
    // name); 0 when none.
    DWORD FindPath(const char* path) const;
    // A file's folder text followed by its name; a folder's or volume's own
    // text; empty when offset names no record.
    std::string GetFullPath(DWORD offset) const;
    // The header of a record; a null header when offset names no record.
    FileRecordHeader GetFileHeader(DWORD offset) const {
        return FileRecordHeader(GetHeader(offset));
    }
    // The header of the record that a stored offset (a posting, a word's
    // latest file, a parent) names; refused as damaged (CArchiveException)
    // when it names no record.
    FileRecordHeader GetStoredHeader(DWORD offset) const;
    // Refuses as damaged (CArchiveException) a record whose place does not
    // fit its text: a volume's text never ends in '/' (but the root's "/"),
    // a folder's always does, and a file, whose name holds no '/', hangs
    // under a folder of a volume. (The text of a deleted record is not
    // looked at: its first byte is gone.)
    void CheckShape(DWORD offset) const;
    // CheckShape, and the record's folder when it is a file record (under a
    // folder under a volume); 0 for a folder or volume record.
    DWORD CheckFileShape(DWORD offset) const;
    // Whether offset is a file record (under a folder under a volume).
    bool IsFileRecord(DWORD offset) const;

protected:
    bool IsPrefixAllowed(DWORD prefix) const override;
    void CheckHeaders(const std::vector<bool>& records) const override;

private:
    DWORD ParentOf(DWORD offset) const;
    // Reinserts the records that had no parent when the table last saw them.
    void RekeyUnparented();

    CRecordIndex m_folderIndex;  // (parent, name) -> offset, for FindInFolder
    std::vector<DWORD> m_unparented;
};
