/*
 * Appends word offsets to a file-backed stream grouped by file and reads them back by position.
 * Add writes the file's DWORD when the file changes, after first closing the previous group with
 * one zeroed entry. GetFile and GetNextEntry always advance pos, and they report 0 once pos runs
 * past the used bytes.
 */
#include "store/wordlinks.h"

#include <cassert>

#include "store/lebytes.h"

const CRuntimeClass CWordLinks::classCWordLinks = {"CWordLinks", 0xFFFF, nullptr,
                                                   &CObject::classCObject};

CWordLinks::CWordLinks(DWORD initial, DWORD growth, const std::string& ext, bool withCounts)
    : m_mem(initial, growth, ext), m_bWithCounts(withCounts) {}

CWordLinks::~CWordLinks() = default;

void CWordLinks::Add(DWORD file, DWORD word, BYTE count) {
    const DWORD size = GetEntrySize();
    if (file != m_nCurFile) {
        // The zero entry is already zero: fresh space reads as zero.
        if (m_nCurFile != 0) m_mem.Allocate(size);
        m_nCurFile = file;
        PutLE32(m_mem.GetPointer(m_mem.Allocate(4)), file);
    }
    BYTE* p = m_mem.GetPointer(m_mem.Allocate(size));
    assert(p);
    PutLE32(p, word);
    if (m_bWithCounts) p[4] = count;
}

DWORD CWordLinks::GetFile(DWORD& pos) const {
    const DWORD at = pos;
    pos += 4;
    const DWORD used = m_mem.GetUsed();
    if (at > used || used - at < 4) return 0;
    const BYTE* p = m_mem.GetPointer(at);
    return p ? GetLE32(p) : 0;
}

DWORD CWordLinks::GetNextEntry(DWORD& pos, BYTE* count) const {
    const DWORD size = GetEntrySize();
    const DWORD at = pos;
    pos += size;
    const DWORD used = m_mem.GetUsed();
    // The test keeps at + size within the used bytes without overflowing, so a partial trailing
    // entry reads as the end of the stream.
    const BYTE* p = at <= used && used - at >= size ? m_mem.GetPointer(at) : nullptr;
    if (!p) {
        if (count) *count = 0;
        return 0;
    }
    if (count) *count = m_bWithCounts ? p[4] : 255;
    return GetLE32(p);
}
