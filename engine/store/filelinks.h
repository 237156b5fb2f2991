// CFileLinks: the postings store (companion ".off"): for each word one block
// per build or update in which it met more than one file, chained from the
// newest block to the oldest. A block is n entries (file record offset, and a
// count byte when the index records counts), a zero entry, and the offset of
// the word's previous newest block. The newest file of a word lives in its
// WordRecordHeader, not here. Offsets 0-3 are reserved (a new store allocates
// them first) so that 0 means no block. Owned by the index object; written by
// the link pass of a build or update, read by the query and the word count.
// CPostingsReader walks one word's chain and refuses a damaged one. One
// thread at a time, as the record stores.
#pragma once

#include <string>

#include "base/archive.h"
#include "base/types.h"
#include "store/filememory.h"

class CFileStorage;
class CTextStorage;

class CFileLinks : public CObject {
    TOVRIN_DECLARE_SERIAL(CFileLinks)
public:
    static constexpr DWORD kInitial = 0xFFFF;
    static constexpr DWORD kGrowth = 0xFFFFF;
    // Bytes a new store allocates first, so that no block starts at 0.
    static constexpr DWORD kReserved = 4;
    // Count read from an entry of a store without counts.
    static constexpr BYTE kNoCount = 255;

    // For the archive: with counts until a load says otherwise.
    CFileLinks();
    CFileLinks(DWORD initial, DWORD growth, const std::string& ext, bool withCounts);
    ~CFileLinks() override;
    CFileLinks(const CFileLinks&) = delete;
    CFileLinks& operator=(const CFileLinks&) = delete;

    // CFileMemory::Allocate of the store (tells the user and throws
    // CUserException on failure).
    DWORD Allocate(DWORD n);
    // Allocates a block for `entries` earlier files (at least 1) whose older
    // block is olderBlock, and returns the offset of its zero entry: the link
    // pass points the word's newest-block field there and moves it back one
    // entry for each file it writes.
    DWORD AddBlock(DWORD entries, DWORD olderBlock);
    // Writes the file and (with counts) the count at offset.
    void SetEntry(DWORD offset, DWORD file, BYTE count);
    // The DWORD at offset (0 beyond the used part) and its setter.
    DWORD GetLong(DWORD offset) const;
    void SetLong(DWORD offset, DWORD value);
    // The file of the entry at pos and its count (255 without counts); pos
    // moves on by one entry. 0 with count 0 when the entry does not lie inside
    // the used part.
    DWORD GetNextEntry(DWORD& pos, BYTE* count) const;

    // Stores (marker 0xFFFFFFFE, counts flag, memory header) or loads any of
    // the stored forms. A damaged part is refused with CArchiveException.
    void Serialize(CArchive& ar) override;
    // Checks the loaded store whole against the word and file stores (both
    // checked whole first): each word's latest file and every posting name a
    // file record of the file store, every word but the placeholder has a latest
    // file, and the blocks of all chains tile the used part from the reserved
    // bytes on, each named once (by its word or by the block after it), so
    // that no pointer leads into another block. Refused with
    // CArchiveException; nothing is changed. A store built here, or checked
    // before, needs nothing.
    void CheckAll(const CTextStorage& words, const CFileStorage& files);

    bool IsWithCounts() const { return m_bWithCounts; }
    DWORD GetEntrySize() const { return m_bWithCounts ? 5 : 4; }
    CFileMemory& GetMemory() { return m_mem; }
    const CFileMemory& GetMemory() const { return m_mem; }
    // Name shown when a damaged store is refused.
    const std::string& GetSourceName() const;

private:
    void LoadInline(CArchive& ar);
    [[noreturn]] void Damaged() const;
    // The offset just past the block whose first entry is at block (its zero
    // entry and older-block offset); each file it names must be a record of
    // files when given. Refuses a block that runs past the used part.
    DWORD BlockEnd(DWORD block, const CFileStorage* files) const;

    CFileMemory m_mem;
    bool m_bWithCounts = true;
    // The whole store is known sound: built here, or checked after a load.
    bool m_bChecked = true;
    std::string m_strSource;
};

// Walks the earlier files of one word, newest first, from its newest block
// through the older ones. Every block must lie inside the used part with its
// zero entry and older-block offset, and each older block must lie before the
// one that names it; otherwise Next throws CArchiveException (a damaged
// postings store), so a bad chain never loops or reads outside the store.
// Holds a reference to the store, which must not grow while it is used.
class CPostingsReader {
public:
    CPostingsReader(const CFileLinks& links, DWORD newestBlock);
    // The next file and its count; false after the last one.
    bool Next(DWORD& file, BYTE& count);

private:
    [[noreturn]] void Damaged() const;

    const CFileLinks& m_links;
    DWORD m_nBlock;  // entry 0 of the block being read; 0 at the end
    DWORD m_nPos;
};
