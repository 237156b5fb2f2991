/*
 * Keeps file, folder and volume records, each linked to its parent by an offset stored in its
 * header, and answers lookups on them. A record's kind follows from its depth: a volume has no
 * parent, a folder's parent has no parent, and a file has a grandparent. Lookups by name within a
 * folder use a lazily built index keyed on the name's hash mixed with the parent, and fall back to
 * walking the name's hash chain. Path lookups and folder lookups on any volume always walk chains.
 * The shape checks refuse any record whose parent links or text do not fit its depth.
 */
#include "store/filestorage.h"

#include <cstring>

#include "store/lebytes.h"

TOVRIN_IMPLEMENT_SERIAL(CFileStorage, CTextStorage, 0)

namespace {

// IsPrefixAllowed accepts only this prefix length, which the archive test reads back as 20.
constexpr DWORD kPrefix = 4 + FileRecordHeader::kSize;

// Mixes the parent into the name's hash so the same name in different folders gets different keys.
// Parent 0 leaves the hash unchanged, and that is the key volume labels are filed under.
DWORD FolderKey(DWORD nameHash, DWORD parent) { return nameHash ^ (parent * 0x9E3779B1u); }

}  // namespace

CFileStorage::CFileStorage() : CTextStorage(true) {}

CFileStorage::CFileStorage(DWORD buckets)
    : CTextStorage(kInitial, kGrowth, "fil", FileRecordHeader::kSize, buckets, true) {}

// Returns 0 both for a parentless record and for an offset that names no record.
DWORD CFileStorage::ParentOf(DWORD offset) const {
    const BYTE* header = GetHeader(offset);
    return header ? GetLE32(header + FileRecordHeader::kParent) : 0;
}

DWORD CFileStorage::AddInFolder(const char* name, DWORD parent, DWORD* pCount) {
    const DWORD offset = Add(name, pCount);
    GetFileHeader(offset).SetParent(parent);
    return offset;
}

void CFileStorage::RekeyUnparented() {
    // A record may be caught up between its Add and the setting of its
    // parent; it is filed again under its parent once that is known.
    std::size_t kept = 0;
    // Compacts m_unparented in place: records whose parent is now set are inserted under their
    // real key, and the rest move to the front. Their old parent-0 entry stays in the index, but
    // the FindInFolder predicate rechecks the parent and skips it.
    for (DWORD offset : m_unparented) {
        const DWORD parent = ParentOf(offset);
        const char* text = GetText(offset);
        if (parent != 0 && text) {
            m_folderIndex.Insert(FolderKey(TableHash(text, true), parent), offset);
        } else {
            m_unparented[kept++] = offset;
        }
    }
    m_unparented.resize(kept);
}

DWORD CFileStorage::FindInFolder(const char* name, DWORD parent) {
    assert(name);
    if (m_nBuckets == 0 || IsDeleted(name)) return 0;
    auto match = [&](DWORD offset, const char* stored) {
        return !IsDeleted(stored) && std::strcmp(stored, name) == 0 && ParentOf(offset) == parent;
    };
    // Starting the index drops the unparented list, because the new index catches up every record
    // again.
    if (!m_folderIndex.IsBuilt() && WantsTable()) {
        m_folderIndex.Start();
        m_unparented.clear();
    }
    if (!m_folderIndex.IsBuilt()) return WalkChain(Hash(name), match);
    // Folds in records added since the last catch-up. Those still parentless are filed under
    // parent 0 and remembered. RekeyUnparented runs afterwards, so a record whose parent was set
    // after its catch-up is found under its real key.
    CatchUp(m_folderIndex, [&](DWORD offset, const char* stored) {
        const DWORD p = ParentOf(offset);
        if (p == 0) m_unparented.push_back(offset);
        return FolderKey(TableHash(stored, true), p);
    });
    RekeyUnparented();
    return m_folderIndex.FindFirst(FolderKey(TableHash(name, true), parent), [&](DWORD offset) {
        const char* stored = GetText(offset);
        return stored && match(offset, stored);
    });
}

DWORD CFileStorage::FindFolderOnAnyVolume(const char* folder) const {
    assert(folder);
    if (m_nBuckets == 0 || IsDeleted(folder)) return 0;
    return WalkChain(Hash(folder), [&](DWORD offset, const char* stored) {
        if (IsDeleted(stored) || std::strcmp(stored, folder) != 0) return false;
        const DWORD parent = ParentOf(offset);
        return parent != 0 && ParentOf(parent) == 0;
    });
}

DWORD CFileStorage::FindPath(const char* path) const {
    assert(path);
    if (m_nBuckets == 0) return 0;
    // Hashes only the text after the last '/', since a file record stores its bare name. A path
    // with no '/' is hashed whole.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const std::size_t length = std::strlen(path);
    return WalkChain(Hash(name), [&](DWORD offset, const char* stored) {
        if (IsDeleted(stored)) return false;
        const DWORD parent = ParentOf(offset);
        // For a file, the path must be its folder text followed by its name: "/docs/README" is 12
        // bytes, folder "/docs/" 6 plus "README" 6. Any other record must equal the whole path, so
        // "disk" finds the volume. "top.txt" finds nothing, because its folder "/" makes the full
        // path 8 bytes.
        const char* folder = parent != 0 && ParentOf(parent) != 0 ? GetText(parent) : nullptr;
        if (!folder) return std::strcmp(stored, path) == 0;
        const std::size_t f = std::strlen(folder);
        const std::size_t n = std::strlen(stored);
        return f + n == length && std::memcmp(path, folder, f) == 0 &&
               std::memcmp(path + f, stored, n) == 0;
    });
}

std::string CFileStorage::GetFullPath(DWORD offset) const {
    const char* text = GetText(offset);
    if (!text) return {};
    const DWORD parent = ParentOf(offset);
    if (parent != 0 && ParentOf(parent) != 0) {
        if (const char* folder = GetText(parent)) return std::string(folder) + text;
    }
    return text;
}

FileRecordHeader CFileStorage::GetStoredHeader(DWORD offset) const {
    // Such offsets come from other stores and other records, not from this
    // store's chains: only the exact record starts can vouch for them.
    if (!IsRecordStart(offset)) Damaged();
    return GetFileHeader(offset);
}

void CFileStorage::CheckShape(DWORD offset) const { CheckFileShape(offset); }

DWORD CFileStorage::CheckFileShape(DWORD offset) const {
    // Every posting of a search comes here: the parent and grandparent are
    // read from headers found once, not looked up again field by field.
    const char* text = GetText(offset);
    if (!text) Damaged();
    const std::size_t length = std::strlen(text);
    // A deleted text counts as folder text, so it passes both folder-shaped rules and skips the
    // '/' checks.
    const bool folderText = IsDeleted(text) || (length > 0 && text[length - 1] == '/');
    const DWORD parent = GetLE32(HeaderOfText(text) + FileRecordHeader::kParent);
    if (parent == 0) {
        // A parentless record is a volume: its text may end in '/' only when it is the single byte
        // "/".
        if (!IsDeleted(text) && folderText && length != 1) Damaged();
        return 0;
    }
    if (!IsRecordStart(parent)) Damaged();
    const DWORD grandparent = ParentOf(parent);
    if (grandparent == 0) {
        if (!folderText) Damaged();
        return 0;
    }
    // Otherwise the record is a file: its name holds no '/', and its grandparent must be a record
    // with no parent.
    if ((!IsDeleted(text) && std::memchr(text, '/', length)) ||
        GetStoredHeader(grandparent).GetParent() != 0)
        Damaged();
    return parent;
}

bool CFileStorage::IsFileRecord(DWORD offset) const {
    if (!IsRecordStart(offset)) return false;
    const DWORD parent = ParentOf(offset);
    return parent != 0 && IsRecordStart(parent) && ParentOf(parent) != 0;
}

bool CFileStorage::IsPrefixAllowed(DWORD prefix) const { return prefix == kPrefix; }

void CFileStorage::CheckHeaders(const std::vector<bool>& records) const {
    // records marks record-start offsets. Every nonzero parent must fall inside it and be marked
    // before any shape is checked.
    for (DWORD offset = GetFirst(); offset != 0; offset = GetNext(offset)) {
        const DWORD parent = ParentOf(offset);
        if (parent != 0 && (parent >= records.size() || !records[parent])) Damaged();
    }
    for (DWORD offset = GetFirst(); offset != 0; offset = GetNext(offset)) CheckShape(offset);
}
