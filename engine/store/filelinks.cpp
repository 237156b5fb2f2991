#include "store/filelinks.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/lebytes.h"
#include "store/recordheaders.h"
#include "store/filestorage.h"
#include "store/textstorage.h"

TOVRIN_IMPLEMENT_SERIAL(CFileLinks, CObject, 0)

namespace {

constexpr DWORD kCountedMarker = 0xFFFFFFFE;

}  // namespace

CFileLinks::CFileLinks() = default;

CFileLinks::CFileLinks(DWORD initial, DWORD growth, const std::string& ext, bool withCounts)
    : m_mem(initial, growth, ext), m_bWithCounts(withCounts) {}

CFileLinks::~CFileLinks() = default;

DWORD CFileLinks::Allocate(DWORD n) { return m_mem.Allocate(n); }

DWORD CFileLinks::AddBlock(DWORD entries, DWORD olderBlock) {
    assert(entries > 0 && entries < (0xFFFFFFFFu - 4) / GetEntrySize() - 1);
    const DWORD size = GetEntrySize();
    const DWORD block = Allocate((entries + 1) * size + 4);
    // Written whole, zero entry included, whatever lay there before.
    std::memset(m_mem.GetPointer(block), 0, (entries + 1) * size + 4);
    const DWORD zero = block + entries * size;
    SetLong(zero + size, olderBlock);
    return zero;
}

void CFileLinks::SetEntry(DWORD offset, DWORD file, BYTE count) {
    assert(offset + GetEntrySize() <= m_mem.GetUsed());
    BYTE* p = m_mem.GetPointer(offset);
    assert(p);
    PutLE32(p, file);
    if (m_bWithCounts) p[4] = count;
}

DWORD CFileLinks::GetLong(DWORD offset) const {
    if (offset > m_mem.GetUsed() || m_mem.GetUsed() - offset < 4) return 0;
    const BYTE* p = m_mem.GetPointer(offset);
    return p ? GetLE32(p) : 0;
}

void CFileLinks::SetLong(DWORD offset, DWORD value) {
    assert(offset <= m_mem.GetUsed() && m_mem.GetUsed() - offset >= 4);
    BYTE* p = m_mem.GetPointer(offset);
    assert(p);
    PutLE32(p, value);
}

DWORD CFileLinks::GetNextEntry(DWORD& pos, BYTE* count) const {
    const DWORD size = GetEntrySize();
    const DWORD at = pos;
    pos += size;
    const BYTE* p =
        at <= m_mem.GetUsed() && m_mem.GetUsed() - at >= size ? m_mem.GetPointer(at) : nullptr;
    if (!p) {
        if (count) *count = 0;
        return 0;
    }
    if (count) *count = m_bWithCounts ? p[4] : kNoCount;
    return GetLE32(p);
}

const std::string& CFileLinks::GetSourceName() const { return m_strSource; }

[[noreturn]] void CFileLinks::Damaged() const {
    throw CArchiveException(CArchiveException::genericException, m_strSource);
}

void CFileLinks::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteDword(kCountedMarker);
        ar.WriteDword(m_bWithCounts ? 1 : 0);
        m_mem.Serialize(ar);
        return;
    }
    m_strSource = ar.GetFile() ? ar.GetFile()->GetFilePath() : std::string();
    const std::int32_t marker = std::int32_t(ar.ReadDword());
    if (marker >= 0) {
        LoadInline(ar);
        return;
    }
    if (marker < -1) {
        const DWORD counts = ar.ReadDword();
        if (counts > 1) Damaged();
        m_bWithCounts = counts == 1;
    }
    m_mem.Serialize(ar);
    m_bChecked = false;
    if (!m_mem.GetFileName().empty()) m_strSource = m_mem.GetFileName();
    const DWORD used = m_mem.GetUsed();
    // A store in use always holds its reserved first bytes.
    if (used > m_mem.GetCapacity() || (used > 0 && used < kReserved)) Damaged();
    if (used > 0 && !m_mem.GetPointer(0)) Damaged();
}

void CFileLinks::CheckAll(const CTextStorage& words, const CFileStorage& files) {
    if (m_bChecked) return;
    const DWORD used = m_mem.GetUsed();
    // [b] for the first entry of each block that a pointer names.
    std::vector<bool> named(used, false);
    words.ForEachRecord([&](DWORD word, const char* text, DWORD) {
        const WordRecordHeader header(words.GetHeader(word));
        const DWORD latest = header.GetLatestFile();
        DWORD block = header.GetNewestBlock();
        // Only the placeholder of an index without words has no file, and no
        // word but it is ever marked deleted.
        if (latest == 0 ? block != 0 || !CTextStorage::IsDeleted(text)
                        : CTextStorage::IsDeleted(text) || !files.IsFileRecord(latest))
            Damaged();
        if (header.GetLatestCount() > WordRecordHeader::kMaxCount) Damaged();
        while (block != 0) {
            if (block < kReserved || block >= used || named[block]) Damaged();
            named[block] = true;
            const DWORD end = BlockEnd(block, &files);
            const DWORD older = GetLong(end - 4);
            // Older blocks were written by earlier runs, further back.
            if (older >= block) Damaged();
            block = older;
        }
    });
    for (DWORD block = kReserved; block < used; block = BlockEnd(block, nullptr))
        if (!named[block]) Damaged();
    m_bChecked = true;
}

DWORD CFileLinks::BlockEnd(DWORD block, const CFileStorage* files) const {
    const DWORD used = m_mem.GetUsed();
    const DWORD size = GetEntrySize();
    DWORD pos = block;
    for (;;) {
        if (pos > used || used - pos < size) Damaged();
        const DWORD file = GetLE32(m_mem.GetPointer(pos));
        pos += size;
        if (file == 0) break;
        if (files && !files->IsFileRecord(file)) Damaged();
    }
    if (used - pos < 4) Damaged();
    return pos + 4;
}

void CFileLinks::LoadInline(CArchive& ar) {
    // Entries stood in the archive, sizes counted in 2-byte units. Such a
    // store cannot be read into a store that has no memory of its own.
    const DWORD chunk = ar.ReadDword();
    const DWORD total = ar.ReadDword();
    if (chunk == 0 || total == 0 || total > 0x7FFFFFFF || chunk > 0x7FFFFFFF) Damaged();
    // Nothing is allocated for entries the archive cannot hold.
    if (ar.BytesLeft() < 2ull * total) Damaged();
    const DWORD start = m_mem.Allocate(2 * total);
    const DWORD full = total / chunk;
    for (DWORD i = 0; i <= full; ++i) {
        const DWORD size = 2 * (i < full ? chunk : total - full * chunk);
        if (size > 0) ar.Read(m_mem.GetPointer(start + 2 * i * chunk), size);
    }
}

CPostingsReader::CPostingsReader(const CFileLinks& links, DWORD newestBlock)
    : m_links(links), m_nBlock(newestBlock), m_nPos(newestBlock) {
    if (m_nBlock != 0 && m_nBlock < CFileLinks::kReserved) Damaged();
}

[[noreturn]] void CPostingsReader::Damaged() const {
    throw CArchiveException(CArchiveException::genericException, m_links.GetSourceName());
}

bool CPostingsReader::Next(DWORD& file, BYTE& count) {
    const DWORD used = m_links.GetMemory().GetUsed();
    const DWORD size = m_links.GetEntrySize();
    while (m_nBlock != 0) {
        // The entry must lie inside the used part: a block without its zero
        // entry there is damaged, not the end of the list.
        if (m_nPos > used || used - m_nPos < size) Damaged();
        file = m_links.GetNextEntry(m_nPos, &count);
        if (file != 0) return true;
        if (m_nPos > used || used - m_nPos < 4) Damaged();
        const DWORD older = m_links.GetLong(m_nPos);
        // Older blocks were written by earlier runs, so they lie further back;
        // anything else would loop.
        if (older != 0 && (older >= m_nBlock || older < CFileLinks::kReserved)) Damaged();
        m_nBlock = older;
        m_nPos = older;
    }
    file = 0;
    count = 0;
    return false;
}
