// CTextStorage: a hashed store of text records (a link, a fixed-size header,
// a NUL-terminated text) appended to a CFileMemory and named by the offset of
// their text; 0 names none. Records are never moved or removed: a deleted
// record only has its first text byte set to 0xFF, and then matches no lookup.
// Chains are appended at their end, so a lookup finds the earliest match.
// The index object owns its three stores (files, words, skip words); each
// store owns its backing file. Pointers from GetText and GetHeader are for
// immediate use: the view moves when Add grows the file. A store loaded from
// an index document is checked where it is reached, so that opening an index
// costs the same at any size: each bucket, link and offset is checked before
// it is followed, and a damaged one is refused with CArchiveException (see
// Serialize and CheckAll). Before records are added or looked up in bulk the
// whole store is checked once, and the store keeps in-memory tables over the
// same records (record starts, chain tails, text to offset) so that each
// operation costs the same however large the store; they never change a byte
// of the store. One thread at a time (the worker during a build or update,
// else the user-interface thread).
#pragma once

#include <cstring>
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
    // failures are told to the user and thrown as CUserException; a loaded
    // store is checked whole first (CheckAll).
    DWORD Add(const char* text, DWORD* pCount);
    // Earliest record of the text's chain whose text equals text (without case
    // for A-Z here; exactly in the file store); 0 when none. A chain that
    // leads to no record, backwards, or through a record of another bucket is
    // refused (CArchiveException).
    DWORD Find(const char* text);
    // The record's text; null when offset is not the text offset of one of
    // this store's records, or the store has no view. Where a loaded store
    // has not been walked yet, a record is known by its shape: it lies inside
    // the used part, follows the previous record's NUL (or is the first) and
    // its text ends there.
    char* GetText(DWORD offset) const;
    // Whether offset is exactly the text offset of a record. Walks the
    // records of a loaded store once, as far as offset, the first time an
    // offset beyond the part walked so far is asked for; refuses a record
    // cut short on the way (CArchiveException).
    bool IsRecordStart(DWORD offset) const;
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
    // A record cut short, or bytes after the last record too few for one, are
    // refused (CArchiveException) when the walk reaches them.
    DWORD GetFirst() const;
    DWORD GetNext(DWORD offset) const;
    // Calls f(offset, text, length) for every record in store order, deleted
    // ones included, with the checks of GetNext; reads the records in place.
    // The store must not grow meanwhile.
    template <class F>
    void ForEachRecord(F f) const;

    // Stores or loads the store's part of the index document. Loading reads
    // only the part and maps the companion; it refuses (CArchiveException
    // genericException, the companion path) a bucket count of 0 or beyond
    // the archive, a prefix the store cannot have, a companion shorter than
    // its used part, and a bucket that lies beyond the used part or inside
    // the prefix. The records are checked where they are reached.
    void Serialize(CArchive& ar) override;
    // Checks the whole loaded store once: the records tile the used part, each
    // with its NUL; every bucket and link names a record; each chain moves
    // forward; every record lies on exactly one chain, that of its own bucket
    // (deleted records excepted from the bucket test); the headers (see
    // CheckHeaders). Refused with CArchiveException; nothing is changed. A
    // build's own store and a store checked before need nothing.
    void CheckAll();
    bool IsCheckedWhole() const { return m_bChecked; }

    // Refuses the loaded store (CArchiveException genericException) unless its prefix
    // is `prefix`; the index object calls it for the stores it reads.
    void RequirePrefix(DWORD prefix) const;

    DWORD GetPrefix() const { return m_nPrefix; }
    DWORD GetHeaderSize() const { return m_nPrefix >= 4 ? m_nPrefix - 4 : 0; }
    DWORD GetBucketCount() const { return m_nBuckets; }
    DWORD GetBucket(DWORD bucket) const { return m_buckets.at(bucket); }
    // Records in the store, deleted ones included (a walk of a loaded store
    // until it is checked whole).
    DWORD GetRecordCount() const;
    // The most records the used part could hold: each takes at least the
    // prefix and a NUL.
    DWORD GetRecordLimit() const { return m_nPrefix ? m_mem.GetUsed() / (m_nPrefix + 1) : 0; }
    // The chain link of a record (the next record of its bucket); 0 = last.
    DWORD GetLink(DWORD offset) const;
    // The backing memory, for the index object's reopening and flushing. Its
    // content must change only through this store.
    CFileMemory& GetMemory() { return m_mem; }
    const CFileMemory& GetMemory() const { return m_mem; }

    // Refuses the store as damaged: CArchiveException (genericException)
    // with the companion's path.
    [[noreturn]] void Damaged() const;

    static bool IsDeleted(const char* text) { return BYTE(text[0]) == kDeleted; }
    // The compare of Find: equal when only A-Z differ in case.
    static bool EqualNoCase(const char* a, const char* b);

protected:
    explicit CTextStorage(bool exactNames);
    CTextStorage(DWORD initial, DWORD growth, const std::string& ext, DWORD headerSize,
                 DWORD buckets, bool exactNames);

    bool TextsEqual(const char* stored, const char* text) const;
    // The header of the record whose text GetText gave.
    const BYTE* HeaderOfText(const char* text) const {
        return reinterpret_cast<const BYTE*>(text) - GetHeaderSize();
    }
    // Key of the in-memory tables (not stored anywhere).
    static DWORD TableHash(const char* text, bool exact);
    // Walks the chain of bucket; the first record for which match(offset,
    // text) holds, 0 when none. Counts its steps towards building a table.
    template <class Match>
    DWORD WalkChain(DWORD bucket, Match match) const;
    // Inserts the records added since the table last caught up.
    template <class Key>
    void CatchUp(CRecordIndex& table, Key key);
    // True when chain walks have done enough work that a table pays; only
    // for a store checked whole (a build's or an update's).
    bool WantsTable() const;
    // The text offset of the record starting at `start` (a record's first
    // byte), 0 when start is the end of the used part; refuses a record cut
    // short.
    DWORD RecordAt(DWORD start) const;
    // Whether a loaded store of this kind may have the prefix.
    virtual bool IsPrefixAllowed(DWORD prefix) const;
    // Whole-store checks of the headers; records[t] marks the text offsets.
    virtual void CheckHeaders(const std::vector<bool>& records) const;

    CFileMemory m_mem;
    DWORD m_nPrefix = 0;
    std::vector<DWORD> m_buckets;
    DWORD m_nBuckets = 0;

private:
    void CheckLoadedPart();
    // The shape test of GetText beyond the records walked so far.
    bool LooksLikeRecord(DWORD offset) const;
    // Walks the records into m_recordStarts until the walk has passed
    // offset; refuses a record cut short.
    void WalkThrough(DWORD offset) const;
    void LoadInline(CArchive& ar);
    void ResetTables();
    void BuildTails();

    bool m_bExactNames = false;
    // The whole store is known sound: built here, or checked after a load.
    bool m_bChecked = true;
    // The records from offset 0 up to m_nWalkedEnd (the start of the first
    // record not walked yet): [t] marks each text offset, m_nRecords counts
    // them. All of the store once it is checked whole.
    mutable std::vector<bool> m_recordStarts;
    mutable DWORD m_nWalkedEnd = 0;
    mutable DWORD m_nRecords = 0;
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
        if (!text) Damaged();
        // Until the store is checked whole, a record met on the chain of
        // another bucket shows a link into the wrong place.
        if (!m_bChecked && !IsDeleted(text) && Hash(text) != bucket) Damaged();
        if (match(offset, text)) return offset;
        const DWORD next = GetLink(offset);
        if (next != 0 && next <= offset) Damaged();  // chains move forward: never loop
        offset = next;
    }
    return 0;
}

template <class F>
void CTextStorage::ForEachRecord(F f) const {
    const DWORD used = m_mem.GetUsed();
    const char* base = reinterpret_cast<const char*>(m_mem.GetPointer(0));
    if (!base) return;
    for (DWORD start = 0; start < used;) {
        if (used - start <= m_nPrefix) Damaged();
        const DWORD offset = start + m_nPrefix;
        const char* text = base + offset;
        const void* nul = std::memchr(text, 0, used - offset);
        if (!nul) Damaged();
        const DWORD length = DWORD(static_cast<const char*>(nul) - text);
        f(offset, text, length);
        start = offset + length + 1;
    }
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
