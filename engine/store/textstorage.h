// CTextStorage: a hashed store of text records (a link, a fixed-size header,
// a NUL-terminated text) appended to a CFileMemory and named by the offset of
// their text; 0 names none. Records are never moved or removed: a deleted
// record only has its first text byte set to 0xFF, and then matches no lookup.
// Chains are appended at their end, so a lookup finds the earliest match.
// The index object owns its three stores (files, words, skip words); each
// store owns its backing file. Pointers from GetText and GetHeader are for
// immediate use: the view moves when Add grows the file. A store loaded from
// an index document is checked completely before it is used (see Serialize).
// While records are added or looked up in bulk the store keeps in-memory
// tables over the same records (chain tails, text to offset) so that each
// operation costs the same however large the store; they never change a byte
// of the store. One thread at a time (the worker during a build or update,
// else the user-interface thread).
#pragma once

#include <string>
#include <vector>

#include "base/archive.h"
#include "base/types.h"
#include "store/filememory.h"
#include "store/recordindex.h"

class CTextStorage : public CObject {
    TOVRIN_DECLARE_SERIAL(CTextStorage)
public:
    // First byte of a deleted record's text.
    static constexpr BYTE kDeleted = 0xFF;

    // For the archive: no buckets and a zero prefix until a load fills them.
    CTextStorage();
    CTextStorage(DWORD initial, DWORD growth, const std::string& ext, DWORD headerSize,
                 DWORD buckets);
    ~CTextStorage() override;
    CTextStorage(const CTextStorage&) = delete;
    CTextStorage& operator=(const CTextStorage&) = delete;

    // Appends a record for text (no existing record is looked for: callers
    // Find first) and returns its text offset; ++*pCount first. Allocation
    // failures are told to the user and thrown as CUserException.
    DWORD Add(const char* text, DWORD* pCount);
    // Earliest record of the text's chain whose text equals text (without case
    // for A-Z here; exactly in the file store); 0 when none.
    DWORD Find(const char* text);
    // The record's text; null when offset is not the text offset of one of
    // this store's records, or the store has no view.
    char* GetText(DWORD offset) const;
    // The record's header bytes (text minus header size); null as GetText.
    BYTE* GetHeader(DWORD offset) const;
    // First text byte := 0xFF when offset names a record with a text.
    void MarkDeleted(DWORD offset);
    // Bucket of a text: HashValue modulo the bucket count.
    DWORD Hash(const char* text) const;
    // The designed hash: bytes as signed values, A-Z and 0xC1-0xDE folded,
    // h = h * 33 + c with wrap-around.
    static DWORD HashValue(const char* text);
    // Walk in the order of adding, deleted records included; 0 at the end.
    DWORD GetFirst() const;
    DWORD GetNext(DWORD offset) const;

    // Stores or loads the store's part of the index document. Loading refuses
    // a damaged store with CArchiveException (genericException, the companion path):
    // a bucket count of 0 or beyond the archive, a prefix the store cannot
    // have, a companion shorter than its used part, a record cut short, a
    // bucket or link that names no record, a link that does not move forward,
    // a record on two chains or on none, or in the chain of another bucket.
    void Serialize(CArchive& ar) override;

    // Refuses the loaded store (CArchiveException genericException) unless its prefix
    // is `prefix`; the index object calls it for the stores it reads.
    void RequirePrefix(DWORD prefix) const;

    DWORD GetPrefix() const { return m_nPrefix; }
    DWORD GetHeaderSize() const { return m_nPrefix >= 4 ? m_nPrefix - 4 : 0; }
    DWORD GetBucketCount() const { return m_nBuckets; }
    DWORD GetBucket(DWORD bucket) const { return m_buckets.at(bucket); }
    // Records in the store, deleted ones included.
    DWORD GetRecordCount() const { return m_nRecords; }
    // The chain link of a record (the next record of its bucket); 0 = last.
    DWORD GetLink(DWORD offset) const;
    // The backing memory, for the index object's reopening and flushing. Its
    // content must change only through this store.
    CFileMemory& GetMemory() { return m_mem; }
    const CFileMemory& GetMemory() const { return m_mem; }

    static bool IsDeleted(const char* text) { return BYTE(text[0]) == kDeleted; }
    // The compare of Find: equal when only A-Z differ in case.
    static bool EqualNoCase(const char* a, const char* b);

protected:
    explicit CTextStorage(bool exactNames);
    CTextStorage(DWORD initial, DWORD growth, const std::string& ext, DWORD headerSize,
                 DWORD buckets, bool exactNames);

    bool TextsEqual(const char* stored, const char* text) const;
    // Key of the in-memory tables (not stored anywhere).
    static DWORD TableHash(const char* text, bool exact);
    // Walks the chain of bucket; the first record for which match(offset,
    // text) holds, 0 when none. Counts its steps towards building a table.
    template <class Match>
    DWORD WalkChain(DWORD bucket, Match match) const;
    // Inserts the records added since the table last caught up.
    template <class Key>
    void CatchUp(CRecordIndex& table, Key key);
    // True when chain walks have done enough work that a table pays.
    bool WantsTable() const;
    // Throws the damage exception for this store.
    [[noreturn]] void Damaged() const;
    // Loaded-store checks of the headers; records[t] marks the text offsets.
    virtual void CheckHeaders(const std::vector<bool>& records) const;

    CFileMemory m_mem;
    DWORD m_nPrefix = 0;
    std::vector<DWORD> m_buckets;
    DWORD m_nBuckets = 0;

private:
    void CheckLoaded();
    void LoadInline(CArchive& ar);
    void ResetTables();
    void BuildTails();

    bool m_bExactNames = false;
    DWORD m_nRecords = 0;
    std::vector<bool> m_recordStarts;  // [t]: a record's text starts at t
    std::vector<DWORD> m_tails;        // last record of each chain; empty until the first Add
    CRecordIndex m_textIndex;          // text -> offset, for Find
    mutable std::size_t m_nWalkSteps = 0;
    std::string m_strSource;  // name shown for a damaged store
};

template <class Match>
DWORD CTextStorage::WalkChain(DWORD bucket, Match match) const {
    DWORD offset = m_buckets[bucket];
    while (offset != 0) {
        ++m_nWalkSteps;
        const char* text = GetText(offset);
        if (!text) return 0;
        if (match(offset, text)) return offset;
        const DWORD next = GetLink(offset);
        if (next <= offset) return 0;  // a loaded store has been checked; never loop
        offset = next;
    }
    return 0;
}

template <class Key>
void CTextStorage::CatchUp(CRecordIndex& table, Key key) {
    const DWORD used = m_mem.GetUsed();
    DWORD start = table.GetIndexedEnd();
    while (start + m_nPrefix < used) {
        const DWORD offset = start + m_nPrefix;
        const char* text = GetText(offset);
        if (!text) break;
        table.Insert(key(offset, text), offset);
        start = offset + DWORD(std::char_traits<char>::length(text)) + 1;
    }
    table.SetIndexedEnd(start);
}
