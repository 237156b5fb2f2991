// FileRecordHeader and WordRecordHeader: accessors over the 16 header bytes of
// a file-store or word-store record, read and written in place in the mapped
// view (little-endian, never a struct cast). A header object holds a pointer
// into the view, which moves when the store grows: make one from
// CTextStorage::GetHeader for immediate use and drop it before the next Add.
// It may be made from a null pointer (GetHeader of an offset that names no
// record); test it before use. Same thread as the store.
#pragma once

#include <cassert>
#include <cstdint>

#include "base/types.h"

// File, folder and volume records.
class FileRecordHeader {
public:
    static constexpr DWORD kSize = 16;
    // Offsets of the fields inside the header.
    static constexpr DWORD kParent = 0;
    static constexpr DWORD kModified = 4;
    static constexpr DWORD kFileSize = 8;
    static constexpr DWORD kAttributes = 12;
    // Stored size of a file of 4 GiB or more.
    static constexpr DWORD kHugeSize = 0xFFFFFFFF;

    explicit FileRecordHeader(BYTE* p) : m_p(p) {}
    explicit operator bool() const { return m_p != nullptr; }

    // Text offset of the parent record: the folder of a file, the volume of a
    // folder, 0 for a volume.
    DWORD GetParent() const;
    void SetParent(DWORD parent);
    // Seconds since 1970 (UTC), 32-bit signed as stored.
    std::int32_t GetModified() const;
    void SetModified(std::int32_t time);
    DWORD GetSize() const;
    void SetSize(DWORD size);
    // File attribute bits; for a volume record its drive type.
    DWORD GetAttributes() const;
    void SetAttributes(DWORD attributes);

private:
    BYTE* m_p;
};

// Word records.
class WordRecordHeader {
public:
    static constexpr DWORD kSize = 16;
    static constexpr DWORD kLatestFile = 0;
    static constexpr DWORD kLatestCount = 4;
    static constexpr DWORD kNewestBlock = 8;
    static constexpr DWORD kPending = 12;
    // A count is occurrences minus 1, stopped here.
    static constexpr DWORD kMaxCount = 255;

    explicit WordRecordHeader(BYTE* p) : m_p(p) {}
    explicit operator bool() const { return m_p != nullptr; }

    // Newest file record holding the word; 0 for a word just added.
    DWORD GetLatestFile() const;
    void SetLatestFile(DWORD file);
    // Occurrences in the latest file minus 1 (at most 255).
    WORD GetLatestCount() const;
    void SetLatestCount(WORD count);
    // Offset of the newest postings block; 0 = none.
    DWORD GetNewestBlock() const;
    void SetNewestBlock(DWORD block);
    // Earlier files of this run written to the postings stream; the field is
    // signed as stored (callers test > 0).
    std::int32_t GetPending() const;
    void SetPending(std::int32_t pending);

private:
    BYTE* m_p;
};

// The count byte of a word met `occurrences` times in one file (at least 1).
inline BYTE CountByte(DWORD occurrences) {
    assert(occurrences > 0);
    return occurrences - 1 >= WordRecordHeader::kMaxCount ? BYTE(WordRecordHeader::kMaxCount)
                                                          : BYTE(occurrences - 1);
}
