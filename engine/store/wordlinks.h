// CWordLinks: the temporary postings stream of one build or update. While
// words are extracted, every earlier file of a word is appended here, grouped
// by file: a group is the file record offset, then entries of word record
// offsets (with a count byte when counted), ended by a zero entry; the last
// group simply ends with the stream. The link pass reads it back into
// CFileLinks blocks and then deletes it with its temporary file. Never saved.
// Owned by the build or update; the worker thread only.
#pragma once

#include <string>

#include "base/archive.h"
#include "base/types.h"
#include "store/filememory.h"

class CWordLinks : public CObject {
public:
    static constexpr DWORD kInitial = 0xFFFF;
    static constexpr DWORD kGrowth = 0xFFFFF;

    CWordLinks(DWORD initial, DWORD growth, const std::string& ext, bool withCounts);
    ~CWordLinks() override;
    CWordLinks(const CWordLinks&) = delete;
    CWordLinks& operator=(const CWordLinks&) = delete;

    // Run-time class "CWordLinks"; archives cannot create one.
    static const CRuntimeClass classCWordLinks;
    const CRuntimeClass* GetRuntimeClass() const override { return &classCWordLinks; }

    // Appends an entry for word to the group of file, starting a new group
    // when file differs from the previous entry's (allocation failures throw
    // CUserException after telling the user).
    void Add(DWORD file, DWORD word, BYTE count);
    // The DWORD at pos (a group's file), pos += 4; 0 at the end of the stream.
    DWORD GetFile(DWORD& pos) const;
    // The word of the entry at pos and its count (255 without counts); pos
    // moves on by one entry. 0 with count 0 at the end of the stream.
    DWORD GetNextEntry(DWORD& pos, BYTE* count) const;

    bool IsWithCounts() const { return m_bWithCounts; }
    DWORD GetEntrySize() const { return m_bWithCounts ? 5 : 4; }
    DWORD GetCurrentFile() const { return m_nCurFile; }
    const CFileMemory& GetMemory() const { return m_mem; }

private:
    CFileMemory m_mem;
    DWORD m_nCurFile = 0;
    bool m_bWithCounts;
};
