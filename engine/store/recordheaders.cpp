/*
 * Each accessor reads or writes one field of a 16-byte record header in place, at its fixed offset
 * from the header pointer, through the little-endian helpers, after asserting that the pointer is
 * set.
 */
#include "store/recordheaders.h"

#include "store/lebytes.h"

DWORD FileRecordHeader::GetParent() const {
    assert(m_p);
    return GetLE32(m_p + kParent);
}

void FileRecordHeader::SetParent(DWORD parent) {
    assert(m_p);
    PutLE32(m_p + kParent, parent);
}

std::int32_t FileRecordHeader::GetModified() const {
    assert(m_p);
    // The field holds the bit pattern of the signed value, so FE FF FF FF reads back as -2.
    return std::int32_t(GetLE32(m_p + kModified));
}

void FileRecordHeader::SetModified(std::int32_t time) {
    assert(m_p);
    PutLE32(m_p + kModified, DWORD(time));
}

DWORD FileRecordHeader::GetSize() const {
    assert(m_p);
    return GetLE32(m_p + kFileSize);
}

void FileRecordHeader::SetSize(DWORD size) {
    assert(m_p);
    PutLE32(m_p + kFileSize, size);
}

DWORD FileRecordHeader::GetAttributes() const {
    assert(m_p);
    return GetLE32(m_p + kAttributes);
}

void FileRecordHeader::SetAttributes(DWORD attributes) {
    assert(m_p);
    PutLE32(m_p + kAttributes, attributes);
}

DWORD WordRecordHeader::GetLatestFile() const {
    assert(m_p);
    return GetLE32(m_p + kLatestFile);
}

void WordRecordHeader::SetLatestFile(DWORD file) {
    assert(m_p);
    PutLE32(m_p + kLatestFile, file);
}

WORD WordRecordHeader::GetLatestCount() const {
    assert(m_p);
    // Only the two bytes at offset 4 are read or written; bytes 6 and 7 are left as they are.
    return GetLE16(m_p + kLatestCount);
}

void WordRecordHeader::SetLatestCount(WORD count) {
    assert(m_p);
    PutLE16(m_p + kLatestCount, count);
}

DWORD WordRecordHeader::GetNewestBlock() const {
    assert(m_p);
    return GetLE32(m_p + kNewestBlock);
}

void WordRecordHeader::SetNewestBlock(DWORD block) {
    assert(m_p);
    PutLE32(m_p + kNewestBlock, block);
}

std::int32_t WordRecordHeader::GetPending() const {
    assert(m_p);
    // Signed like the modified time: -1 is stored as FF FF FF FF.
    return std::int32_t(GetLE32(m_p + kPending));
}

void WordRecordHeader::SetPending(std::int32_t pending) {
    assert(m_p);
    PutLE32(m_p + kPending, DWORD(pending));
}
