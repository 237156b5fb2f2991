#include "store/textstorage.h"

#include <cassert>
#include <cstring>

#include "store/lebytes.h"

TOVRIN_IMPLEMENT_SERIAL(CTextStorage, CObject, 0)

namespace {

constexpr DWORD kCurrentMarker = 0xFFFFFFFF;
// Prefixes a store can have: no header (skip words) or a 16-byte header.
constexpr DWORD kSmallPrefix = 4;
constexpr DWORD kLargePrefix = 20;

}  // namespace

CTextStorage::CTextStorage() : CTextStorage(false) {}

CTextStorage::CTextStorage(bool exactNames) : m_bExactNames(exactNames) {}

CTextStorage::CTextStorage(DWORD initial, DWORD growth, const std::string& ext, DWORD headerSize,
                           DWORD buckets)
    : CTextStorage(initial, growth, ext, headerSize, buckets, false) {}

CTextStorage::CTextStorage(DWORD initial, DWORD growth, const std::string& ext, DWORD headerSize,
                           DWORD buckets, bool exactNames)
    : m_mem(initial, growth, ext),
      m_nPrefix(headerSize + 4),
      m_buckets(buckets, 0),
      m_nBuckets(buckets),
      m_bExactNames(exactNames) {
    assert(buckets > 0);
}

CTextStorage::~CTextStorage() = default;

DWORD CTextStorage::Hash(const char* text) const {
    assert(m_nBuckets > 0);
    return HashValue(text) % m_nBuckets;
}

bool CTextStorage::TextsEqual(const char* stored, const char* text) const {
    return m_bExactNames ? std::strcmp(stored, text) == 0 : EqualNoCase(stored, text);
}

bool CTextStorage::LooksLikeRecord(DWORD offset) const {
    const DWORD used = m_mem.GetUsed();
    const BYTE* base = m_mem.GetPointer(0);
    if (!base || offset < m_nPrefix || offset >= used) return false;
    if (offset != m_nPrefix && base[offset - m_nPrefix - 1] != 0) return false;
    return std::memchr(base + offset, 0, used - offset) != nullptr;
}

char* CTextStorage::GetText(DWORD offset) const {
    if (offset >= m_mem.GetUsed()) return nullptr;
    // Only the exact start of a record's text names it. The starts are known
    // where the records have been walked (all of them after every Add and
    // after a whole check); beyond, a record is known by its shape, which
    // costs nothing in proportion to the store.
    if (offset < m_nWalkedEnd) {
        if (!m_recordStarts[offset]) return nullptr;
    } else if (m_bChecked || !LooksLikeRecord(offset)) {
        return nullptr;
    }
    return reinterpret_cast<char*>(m_mem.GetPointer(offset));
}

void CTextStorage::WalkThrough(DWORD offset) const {
    if (m_nWalkedEnd > offset) return;
    const DWORD used = m_mem.GetUsed();
    const BYTE* base = m_mem.GetPointer(0);
    if (!base) Damaged();
    if (m_recordStarts.size() < used) m_recordStarts.resize(used, false);
    // A search walks most of a store at its first lookup: one loop over
    // locals, the walk's state stored once (and before a refusal, so that
    // the records marked and the count agree).
    DWORD start = m_nWalkedEnd;
    DWORD records = m_nRecords;
    auto refuse = [&] {
        m_nWalkedEnd = start;
        m_nRecords = records;
        Damaged();
    };
    while (start <= offset) {
        if (used - start <= m_nPrefix) refuse();
        const DWORD text = start + m_nPrefix;
        const void* nul = std::memchr(base + text, 0, used - text);
        if (!nul) refuse();
        m_recordStarts[text] = true;
        ++records;
        start = DWORD(static_cast<const BYTE*>(nul) - base) + 1;
    }
    m_nWalkedEnd = start;
    m_nRecords = records;
}

bool CTextStorage::IsRecordStart(DWORD offset) const {
    if (offset >= m_mem.GetUsed()) return false;
    WalkThrough(offset);
    return m_recordStarts[offset];
}

BYTE* CTextStorage::GetHeader(DWORD offset) const {
    char* text = GetText(offset);
    return text ? reinterpret_cast<BYTE*>(text) - GetHeaderSize() : nullptr;
}

DWORD CTextStorage::GetLink(DWORD offset) const {
    BYTE* header = GetHeader(offset);
    if (!header) return 0;
    // A link past the used part names a record that an interrupted update
    // appended after the index was saved: for this store the chain ends here.
    const DWORD link = GetLE32(header - 4);
    return link < m_mem.GetUsed() ? link : 0;
}

void CTextStorage::MarkDeleted(DWORD offset) {
    // An empty text has only its NUL, which must stay or the walk would run on.
    char* text = GetText(offset);
    if (text && text[0] != 0) text[0] = char(kDeleted);
}

DWORD CTextStorage::RecordAt(DWORD start) const {
    const DWORD used = m_mem.GetUsed();
    if (start >= used) return 0;
    const DWORD offset = start + m_nPrefix;
    if (start < m_nWalkedEnd) return offset < used ? offset : 0;
    // The walk of a store not checked whole checks each record it reaches.
    const BYTE* base = m_mem.GetPointer(0);
    if (!base || used - start <= m_nPrefix || !std::memchr(base + offset, 0, used - offset))
        Damaged();
    return offset;
}

DWORD CTextStorage::GetFirst() const { return RecordAt(0); }

DWORD CTextStorage::GetNext(DWORD offset) const {
    const char* text = GetText(offset);
    if (!text) return 0;
    return RecordAt(offset + DWORD(std::strlen(text)) + 1);
}

DWORD CTextStorage::GetRecordCount() const {
    if (m_bChecked) return m_nRecords;
    DWORD records = 0;
    ForEachRecord([&](DWORD, const char*, DWORD) { ++records; });
    return records;
}

bool CTextStorage::WantsTable() const {
    return m_bChecked && m_nWalkSteps > 2 * std::size_t(m_nRecords) + 1024;
}

void CTextStorage::BuildTails() {
    m_tails.assign(m_nBuckets, 0);
    for (DWORD b = 0; b < m_nBuckets; ++b) {
        DWORD offset = m_buckets[b];
        while (offset != 0) {
            m_tails[b] = offset;
            const DWORD next = GetLink(offset);
            if (next <= offset) break;
            offset = next;
        }
        // A stopped update may have left the last record a link past the used
        // part. Records are about to be appended there, and the link must not
        // lead into them.
        if (BYTE* header = GetHeader(m_tails[b])) {
            if (GetLE32(header - 4) != 0) PutLE32(header - 4, 0);
        }
    }
}

DWORD CTextStorage::Add(const char* text, DWORD* pCount) {
    assert(text && pCount && m_nBuckets > 0 && m_nPrefix >= 4);
    const std::size_t length = std::strlen(text);
    assert(length < 0xFFFFFFFFu - m_nPrefix);
    // Records join chains that must be sound all through.
    CheckAll();
    ++*pCount;
    if (m_tails.size() != m_nBuckets) BuildTails();
    const DWORD start = m_mem.Allocate(DWORD(m_nPrefix + length + 1));
    // The view may have moved: pointers are taken only after the allocation.
    BYTE* base = m_mem.GetPointer(start);
    assert(base);
    const DWORD offset = start + m_nPrefix;
    // Link and header are written whole: bytes that a killed run left past
    // the used part must not join a chain or become a header.
    std::memset(base, 0, m_nPrefix);
    std::memcpy(base + m_nPrefix, text, length + 1);
    const DWORD bucket = Hash(text);
    if (m_tails[bucket] == 0) {
        m_buckets[bucket] = offset;
    } else {
        PutLE32(m_mem.GetPointer(m_tails[bucket] - m_nPrefix), offset);
    }
    m_tails[bucket] = offset;
    m_recordStarts.resize(m_mem.GetUsed(), false);
    m_recordStarts[offset] = true;
    m_nWalkedEnd = m_mem.GetUsed();
    ++m_nRecords;
    return offset;
}

DWORD CTextStorage::Find(const char* text) {
    assert(text);
    if (m_nBuckets == 0 || IsDeleted(text)) return 0;
    auto match = [&](DWORD, const char* stored) {
        return !IsDeleted(stored) && TextsEqual(stored, text);
    };
    if (!m_textIndex.IsBuilt() && WantsTable()) m_textIndex.Start();
    if (!m_textIndex.IsBuilt()) return WalkChain(Hash(text), match);
    const bool exact = m_bExactNames;
    CatchUp(m_textIndex, [exact](DWORD, const char* stored) { return TableHash(stored, exact); });
    return m_textIndex.FindFirst(TableHash(text, exact), [&](DWORD offset) {
        const char* stored = GetText(offset);
        return stored && match(offset, stored);
    });
}

void CTextStorage::ResetTables() {
    m_tails.clear();
    m_textIndex.Clear();
    m_nWalkSteps = 0;
}

[[noreturn]] void CTextStorage::Damaged() const {
    throw CArchiveException(CArchiveException::genericException, m_strSource);
}

void CTextStorage::RequirePrefix(DWORD prefix) const {
    if (m_nPrefix != prefix) Damaged();
}

void CTextStorage::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteDword(kCurrentMarker);
        m_mem.Serialize(ar);
        ar.WriteDword(m_nBuckets);
        ar.WriteDword(m_nPrefix);
        for (DWORD bucket : m_buckets) ar.WriteDword(bucket);
        return;
    }
    ResetTables();
    m_recordStarts.clear();
    m_nWalkedEnd = 0;
    m_nRecords = 0;
    m_bChecked = false;
    m_buckets.clear();
    m_nBuckets = 0;
    m_nPrefix = 0;
    m_strSource = ar.GetFile() ? ar.GetFile()->GetFilePath() : std::string();
    const std::int32_t marker = std::int32_t(ar.ReadDword());
    if (marker >= 0) {
        LoadInline(ar);
    } else {
        m_mem.Serialize(ar);
        if (!m_mem.GetFileName().empty()) m_strSource = m_mem.GetFileName();
    }
    if (marker < 0) {
        m_nBuckets = ar.ReadDword();
        m_nPrefix = ar.ReadDword();
    }
    // Nothing is allocated from a count the archive cannot hold.
    if (m_nBuckets == 0 || ar.BytesLeft() / 4 < m_nBuckets) Damaged();
    // One read for the whole table (the largest part of a document), into
    // the table itself; each entry is then decoded from its stored bytes.
    m_buckets.resize(m_nBuckets);
    ar.Read(reinterpret_cast<BYTE*>(m_buckets.data()), std::size_t(m_nBuckets) * 4);
    for (DWORD& bucket : m_buckets) {
        BYTE stored[4];
        std::memcpy(stored, &bucket, 4);
        bucket = GetLE32(stored);
    }
    CheckLoadedPart();
}

void CTextStorage::LoadInline(CArchive& ar) {
    // Records stood in the archive itself: chunk size, total, buckets, prefix.
    const DWORD chunk = ar.ReadDword();
    const DWORD total = ar.ReadDword();
    m_nBuckets = ar.ReadDword();
    m_nPrefix = ar.ReadDword();
    if (total == 0) return;
    // Nothing is allocated for records the archive cannot hold.
    if (chunk == 0 || ar.BytesLeft() < total) Damaged();
    const DWORD start = m_mem.Allocate(total);
    const DWORD full = total / chunk;
    for (DWORD i = 0; i <= full; ++i) {
        const DWORD size = i < full ? chunk : total - full * chunk;
        if (size <= m_nPrefix + 1) continue;
        ar.Read(m_mem.GetPointer(start + i * chunk), size);
    }
}

bool CTextStorage::IsPrefixAllowed(DWORD prefix) const {
    return prefix == kSmallPrefix || prefix == kLargePrefix;
}

void CTextStorage::CheckHeaders(const std::vector<bool>&) const {}

void CTextStorage::CheckLoadedPart() {
    // What the part itself holds; the records are checked where they are
    // reached, so that the load reads no more than the part and the mapping.
    if (!IsPrefixAllowed(m_nPrefix)) Damaged();
    const DWORD used = m_mem.GetUsed();
    if (used > m_mem.GetCapacity()) Damaged();
    if (used > 0 && !m_mem.GetPointer(0)) Damaged();
    for (DWORD bucket : m_buckets) {
        if (bucket != 0 && (bucket < m_nPrefix || bucket >= used)) Damaged();
    }
}

void CTextStorage::CheckAll() {
    if (m_bChecked) return;
    // The records tile the used part exactly, each with its NUL.
    const DWORD used = m_mem.GetUsed();
    if (used > 0) WalkThrough(used - 1);
    CheckHeaders(m_recordStarts);

    // Every record lies on exactly one chain, the one of its own bucket, and
    // each chain moves forward, so no walk can loop or miss a record.
    std::vector<bool> visited(used, false);
    DWORD nVisited = 0;
    for (DWORD bucket = 0; bucket < m_nBuckets; ++bucket) {
        DWORD previous = 0;
        for (DWORD offset = m_buckets[bucket]; offset != 0; offset = GetLink(offset)) {
            const char* text = GetText(offset);
            if (!text || offset <= previous || visited[offset]) Damaged();
            visited[offset] = true;
            ++nVisited;
            // A deleted record has lost its first byte, and with it its hash.
            if (!IsDeleted(text) && Hash(text) != bucket) Damaged();
            previous = offset;
        }
    }
    if (nVisited != m_nRecords) Damaged();
    m_bChecked = true;
}
