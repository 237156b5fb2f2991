/*
 * Holds the hits of a search for the results list, turns each hit's records in the index's file
 * storage into cell texts, and sorts them by a chain of column keys. Entries are filled in three
 * steps: ResetEntries, AddEntry for each hit, then CommitEntries. Only after CommitEntries does
 * m_nCount count them, and only the first m_nCount rows are shown or sorted. m_displayOrder lists
 * the shown column ids, with -1 for the empty slots at the end; m_sortKeys is a chain of column
 * ids, most significant first, with m_sortDescending alongside. Column layout and sort order are
 * loaded from and saved to "List View".
 */
#include "resultslist.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/attributes.h"
#include "base/exceptions.h"
#include "commandids.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "os/localtime.h"
#include "registry.h"
#include "store/filestorage.h"

namespace {

constexpr const char* kSection = "List View";
constexpr unsigned kOutOfMemory = 40039;
constexpr unsigned char kDeletedMark = 0xFF;
// Compared as the designed attribute word: compressed, archive, directory,
// system, hidden, read-only.
constexpr std::uint32_t kAttributeMask = 0x837;

// Indexed by column id, so its order must match the ids. Each entry holds a heading, the settings
// key prefix, the default width in twelfths of the list width, and a command id.
const CResultsList::ColumnInfo kInfo[CResultsList::kColumns] = {
    {"Files Found", "Name", 2, cmd::kColumnName},
    {"Rank", "Rank", 1, cmd::kColumnRank},
    {"Type", "Type", 1, cmd::kColumnType},
    {"Folder", "Path", 4, cmd::kColumnFolder},
    {"Last Modified", "Date", 2, cmd::kColumnModified},
    {"Size", "Size", 1, cmd::kColumnSize},
    {"Attributes", "Attributes", 1, cmd::kColumnAttributes},
    {"Volume", "Volume", 1, cmd::kColumnVolume},
};

// Reduces a difference to -1, 0 or 1, so a 64-bit difference fits the int result.
int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Case-insensitive as the design's collation in the "C" locale: bytes as
// unsigned values after folding 'A' to 'Z'.
int CompareNoCase(const char* a, const char* b) {
    // "Abc" against "abD": a and b match after folding, then c (99) is below d (100), giving -1. A
    // shorter text sorts first, because its 0 byte is below any letter.
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

// The type of a name: what follows its last dot, so "2.19.0.txt" is a
// "txt" like every other text file and sorting by type groups them.
const char* AfterLastDot(const char* text) {
    // A name with no dot gives "", so type-less names group together.
    const char* dot = std::strrchr(text, '.');
    return dot ? dot + 1 : "";
}

// Every column appears once in the sort keys, Name first; the display order shows all but the last
// column, leaving one empty slot.
std::array<int, CResultsList::kColumns> DefaultSortKeys() { return {0, 1, 2, 3, 4, 5, 6, 7}; }
std::array<int, CResultsList::kColumns> DefaultDisplayOrder() { return {0, 1, 2, 3, 4, 5, 6, -1}; }

}  // namespace

// Each value must be in -1..kColumns-1, and no column may appear twice. -1 may repeat; with
// emptiesLast, no column may follow a -1. For example, {0,-1,1,...} is rejected for the display
// order but allowed for sort keys.
bool IsValidColumnOrder(const std::array<int, CResultsList::kColumns>& order, bool emptiesLast) {
    bool seen[CResultsList::kColumns] = {};
    bool empty = false;
    for (int c : order) {
        if (c < -1 || c >= CResultsList::kColumns) return false;
        if (c == -1) {
            empty = true;
            continue;
        }
        if (seen[c] || (emptiesLast && empty)) return false;
        seen[c] = true;
    }
    return true;
}

const CResultsList::ColumnInfo& CResultsList::Info(int column) { return kInfo[column]; }

CResultsList::CResultsList() {
    m_sortKeys = DefaultSortKeys();
    m_displayOrder = DefaultDisplayOrder();
    for (int c = 0; c < kColumns; ++c) {
        m_visible[std::size_t(c)] = c != kVolume;
        // Default widths assume an 800-pixel list: Name, at 2 twelfths, gets 133.
        m_widths[std::size_t(c)] = kInfo[c].widthTwelfths * 800 / 12;
    }
}

// ---- Entries ----

void CResultsList::Clear() {
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_nCount = 0;
}

// Reserving n up front means a failure shows in one place, before any hit is added. On failure the
// list is left empty with a count of 0, a message is shown, and CUserException is thrown.
void CResultsList::ResetEntries(std::size_t n) {
    m_nCount = 0;
    m_entries.clear();
    try {
        m_entries.reserve(n);
    } catch (const std::bad_alloc&) {
        m_entries.shrink_to_fit();
        AppMessageBoxId(kOutOfMemory, MB_OK | MB_ICONEXCLAMATION);
        throw CUserException();
    } catch (const std::length_error&) {
        AppMessageBoxId(kOutOfMemory, MB_OK | MB_ICONEXCLAMATION);
        throw CUserException();
    }
}

void CResultsList::AddEntry(const SearchHit& hit) {
    const char* text = RecordText(hit.pFile);
    // Hits whose file record is missing or begins with the deleted mark are dropped, so the
    // committed count can be less than n.
    if (!text || static_cast<unsigned char>(text[0]) == kDeletedMark) return;
    m_entries.push_back(hit);
}

// Until this call, CellText and sorting see none of the added entries.
void CResultsList::CommitEntries() { m_nCount = m_entries.size(); }

void CResultsList::RemoveRow(int row) {
    if (row < 0 || std::size_t(row) >= m_nCount) return;
    m_entries.erase(m_entries.begin() + row);
    --m_nCount;
}

// ---- Records ----

const char* CResultsList::RecordText(std::uint32_t offset) const {
    // Offset 0 means "no record"; null is also returned when no index or file storage is open.
    if (!m_pIndex || !m_pIndex->m_pFiles || offset == 0) return nullptr;
    return m_pIndex->m_pFiles->GetText(offset);
}

bool CResultsList::HasParent(std::uint32_t record) const {
    if (!m_pIndex || !m_pIndex->m_pFiles || record == 0) return false;
    const FileRecordHeader header = m_pIndex->m_pFiles->GetFileHeader(record);
    return header && header.GetParent() != 0;
}

// A hit counts as a file only if its folder record itself has a parent; a hit with a top-level
// folder, or none, is shown as a folder.
bool CResultsList::IsFileEntry(int row) const { return HasParent(Entry(row).pFolder); }

std::string CResultsList::FolderText(const SearchHit& hit) const {
    // A folder entry's own text is its full path.
    const char* text = RecordText(hit.pFolder ? hit.pFolder : hit.pFile);
    return text ? text : "";
}

std::string CResultsList::VolumeText(const SearchHit& hit) const {
    if (!hit.pFolder || !m_pIndex || !m_pIndex->m_pFiles) return {};
    const FileRecordHeader folder = m_pIndex->m_pFiles->GetFileHeader(hit.pFolder);
    if (!folder) return {};
    // A top-level folder is its own volume label; otherwise the label is the parent's text.
    if (folder.GetParent() == 0) {
        const char* own = RecordText(hit.pFolder);
        return own ? own : "";
    }
    const char* label = RecordText(folder.GetParent());
    return label ? label : "";
}

// ---- Texts ----

std::string CResultsList::GetFileName(int row) const {
    const char* text = RecordText(Entry(row).pFile);
    return text ? text : "";
}

std::string CResultsList::GetExtension(int row) const {
    // Empty only when the hit has no folder record at all.
    if (!Entry(row).pFolder) return {};
    const char* text = RecordText(Entry(row).pFile);
    return text ? AfterLastDot(text) : "";
}

std::string CResultsList::GetFilePath(int row) const {
    const SearchHit& hit = Entry(row);
    if (!IsFileEntry(row)) return GetFileName(row);
    // The two texts are joined as they are, with no separator added.
    return FolderText(hit) + GetFileName(row);
}

std::string CResultsList::GetFolder(int row) const {
    std::string text = IsFileEntry(row) ? FolderText(Entry(row)) : GetFileName(row);
    // Drops the last character: "/a/b/" becomes "/a/b"; empty text stays empty.
    if (!text.empty()) text.pop_back();
    return text;
}

std::string CResultsList::GetVolume(int row) const { return VolumeText(Entry(row)); }

std::string CResultsList::CellText(int row, int column) const {
    if (row < 0 || std::size_t(row) >= m_nCount) return {};
    const SearchHit& hit = Entry(row);
    const bool file = IsFileEntry(row);
    switch (column) {
        case kName: return file ? GetFileName(row) : "<Folder>";
        // Shown as nHits plus one, so 0 displays as "1".
        case kRank: return std::to_string(std::uint64_t(hit.nHits) + 1);
        case kType: {
            if (!file) return {};
            const char* text = RecordText(hit.pFile);
            return text ? AfterLastDot(text) : "";
        }
        case kFolder: return file ? FolderText(hit) : GetFileName(row);
        default: break;
    }
    // The volume needs only the folder record, so it is handled before the file header is looked
    // up.
    if (column == kVolume) return hit.pFolder ? VolumeText(hit) : std::string();
    if (!m_pIndex || !m_pIndex->m_pFiles) return {};
    const FileRecordHeader header = m_pIndex->m_pFiles->GetFileHeader(hit.pFile);
    if (!header) return {};
    switch (column) {
        // Abbreviated weekday, abbreviated month, day and four-digit year, in local time.
        case kModified: return os::FormatLocalTime(header.GetModified(), "%a %b %d, %Y");
        case kSize: return std::to_string(header.GetSize());  // unsigned 32-bit as stored
        case kAttributes: {
            const DWORD a = header.GetAttributes();
            // The letters keep a fixed order, c a d s h r: archive with read-only gives "ar".
            std::string letters;
            if (a & kAttrCompressed) letters += 'c';
            if (a & kAttrArchive) letters += 'a';
            if (a & kAttrDirectory) letters += 'd';
            if (a & kAttrSystem) letters += 's';
            if (a & kAttrHidden) letters += 'h';
            if (a & kAttrReadOnly) letters += 'r';
            return letters;
        }
        default: return {};
    }
}

// Cells follow the display order, skipping empty slots and hidden columns.
std::vector<std::string> CResultsList::RowCells(int row) const {
    std::vector<std::string> cells;
    for (int c : m_displayOrder)
        if (c >= 0 && m_visible[std::size_t(c)]) cells.push_back(CellText(row, c));
    return cells;
}

// Cells are separated by tabs, with none at either end.
std::string CResultsList::FormatRow(int row) const {
    const std::vector<std::string> cells = RowCells(row);
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out += '\t';
        out += cells[c];
    }
    return out;
}

// ---- Sorting ----

int CResultsList::CompareByColumn(const SearchHit& a, const SearchHit& b, int column,
                                  bool descending) const {
    int r = 0;
    auto text = [this](std::uint32_t offset) {
        const char* t = RecordText(offset);
        return t ? t : "";
    };
    switch (column) {
        case kName:
        case kType:
            // Entries without a folder come first; two of them compare by
            // their own texts, so the order is the same both ways round.
            if (!a.pFolder != !b.pFolder) {
                // Hits without a folder record sort before those with one.
                r = !a.pFolder ? -1 : 1;
            } else if (column == kName) {
                r = CompareNoCase(text(a.pFile), text(b.pFile));
            } else {
                r = CompareNoCase(AfterLastDot(text(a.pFile)), AfterLastDot(text(b.pFile)));
            }
            break;
        // More hits sort first.
        case kRank: r = Sign(static_cast<long long>(b.nHits) - static_cast<long long>(a.nHits)); break;
        case kFolder:
            r = CompareNoCase(FolderText(a).c_str(), FolderText(b).c_str());
            break;
        case kVolume: {
            auto label = [this](const SearchHit& h) -> std::string {
                // Only file entries compare by volume; every other hit compares as an empty label.
                return HasParent(h.pFolder) ? VolumeText(h) : std::string();
            };
            r = CompareNoCase(label(a).c_str(), label(b).c_str());
            break;
        }
        case kModified:
        case kSize:
        case kAttributes: {
            if (!m_pIndex || !m_pIndex->m_pFiles) break;
            const FileRecordHeader x = m_pIndex->m_pFiles->GetFileHeader(a.pFile);
            const FileRecordHeader y = m_pIndex->m_pFiles->GetFileHeader(b.pFile);
            if (!x || !y) {
                // A hit with a header sorts first: if a lacks one and b has one, Sign(1 - 0) gives
                // 1, so a goes after b.
                r = Sign(int(bool(y)) - int(bool(x)));
                break;
            }
            // Newest, largest and most attributed first.
            if (column == kModified)
                r = Sign(static_cast<long long>(y.GetModified()) - x.GetModified());
            else if (column == kSize)
                r = Sign(static_cast<long long>(y.GetSize()) - static_cast<long long>(x.GetSize()));
            else
                r = Sign(static_cast<long long>(y.GetAttributes() & kAttributeMask) -
                         static_cast<long long>(x.GetAttributes() & kAttributeMask));
            break;
        }
        default: return 0;
    }
    return descending ? -r : r;
}

// The sort keys are tried in turn, and the first non-zero result decides; if all are equal, the
// result is 0.
int CResultsList::CompareEntries(const SearchHit& a, const SearchHit& b) const {
    for (int k = 0; k < kColumns; ++k) {
        const int r = CompareByColumn(a, b, m_sortKeys[std::size_t(k)], m_sortDescending[std::size_t(k)]);
        if (r != 0) return r;
    }
    return 0;
}

void CResultsList::SortEntries() {
    // While the application reports itself busy, the order is left unchanged.
    if (m_nCount < 2) return;
    if (CTovrinApp* app = PeekTovrinApp())
        if (app->IsBusy()) return;
    // std::sort is not stable, so hits that compare equal on every key have no fixed order.
    std::sort(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(m_nCount),
              [this](const SearchHit& a, const SearchHit& b) { return CompareEntries(a, b) < 0; });
}

// A click on the primary key flips its direction. Any other column moves to the front in ascending
// order, and the keys ahead of its old place shift back one with their directions. With keys
// {0,1,2,3,...}, clicking column 3 gives {3,0,1,2,4,...}.
void CResultsList::SortByColumn(int displayPosition) {
    if (displayPosition < 0 || displayPosition >= kColumns) return;
    const int c = m_displayOrder[std::size_t(displayPosition)];
    if (c < 0) return;
    // A column not found among the first kColumns-1 keys is taken to be in the last slot.
    int p = kColumns - 1;
    for (int k = 0; k < kColumns - 1; ++k)
        if (m_sortKeys[std::size_t(k)] == c) {
            p = k;
            break;
        }
    if (p == 0) {
        m_sortDescending[0] = !m_sortDescending[0];
    } else {
        for (int k = p; k > 0; --k) {
            m_sortKeys[std::size_t(k)] = m_sortKeys[std::size_t(k - 1)];
            m_sortDescending[std::size_t(k)] = m_sortDescending[std::size_t(k - 1)];
        }
        m_sortKeys[0] = c;
        m_sortDescending[0] = 0;
    }
    SortEntries();
}

// ---- Columns ----

int CResultsList::GetShownColumnCount() const {
    int n = 0;
    for (int c : m_displayOrder)
        if (c >= 0) ++n;
    return n;
}

// Hiding a column closes its gap in the display order and puts -1 at the end, so empty slots stay
// last. Showing one fills the first empty slot, placing it after the shown columns; with no empty
// slot, nothing changes.
void CResultsList::ToggleColumn(int column) {
    if (column < 0 || column >= kColumns) return;
    if (m_visible[std::size_t(column)]) {
        auto it = std::find(m_displayOrder.begin(), m_displayOrder.end(), column);
        if (it != m_displayOrder.end()) {
            std::move(it + 1, m_displayOrder.end(), it);
            m_displayOrder.back() = -1;
        }
        m_visible[std::size_t(column)] = 0;
        return;
    }
    auto empty = std::find(m_displayOrder.begin(), m_displayOrder.end(), -1);
    if (empty == m_displayOrder.end()) return;
    *empty = column;
    m_visible[std::size_t(column)] = 1;
}

// The default width is the column's twelfths of listWidth. A stored width outside 0..10000 is
// replaced by that default, and a huge stored dword turns negative through the int cast and fails
// the same test. Orders are read slot by slot, with the current values as fallbacks; an invalid
// order is replaced by the default one, and visibility is rebuilt from the display order.
void CResultsList::LoadSettings(int listWidth) {
    std::array<int, kColumns> display{}, sort{};
    for (int i = 0; i < kColumns; ++i) {
        const std::string key = kInfo[i].key;
        const int fallback = kInfo[i].widthTwelfths * listWidth / 12;
        m_widths[std::size_t(i)] =
            int(RegReadDword(RegRoot::CurrentUser, kSection, key + "Width", std::uint32_t(fallback)));
        if (m_widths[std::size_t(i)] < 0 || m_widths[std::size_t(i)] > 10000)
            m_widths[std::size_t(i)] = fallback;
        m_formats[std::size_t(i)] = int(RegReadDword(RegRoot::CurrentUser, kSection, key + "Format", 0));
        const std::string n = std::to_string(i);
        display[std::size_t(i)] = int(RegReadDword(RegRoot::CurrentUser, kSection, "Display Order " + n,
                                                   std::uint32_t(m_displayOrder[std::size_t(i)])));
        sort[std::size_t(i)] = int(RegReadDword(RegRoot::CurrentUser, kSection, "Sort Order " + n,
                                                std::uint32_t(m_sortKeys[std::size_t(i)])));
    }
    m_displayOrder = IsValidColumnOrder(display, true) ? display : DefaultDisplayOrder();
    m_sortKeys = IsValidColumnOrder(sort, false) ? sort : DefaultSortKeys();
    m_visible.fill(0);
    for (int c : m_displayOrder)
        if (c >= 0) m_visible[std::size_t(c)] = 1;
}

// Only shown columns have their widths written, so a hidden column keeps its last stored width. A
// -1 slot is written as 0xFFFFFFFF and reads back as -1 through the int cast.
void CResultsList::SaveSettings() const {
    for (int c : m_displayOrder)
        if (c >= 0)
            RegWriteDword(RegRoot::CurrentUser, kSection, std::string(kInfo[c].key) + "Width",
                          std::uint32_t(m_widths[std::size_t(c)]));
    for (int i = 0; i < kColumns; ++i) {
        const std::string n = std::to_string(i);
        RegWriteDword(RegRoot::CurrentUser, kSection, "Display Order " + n,
                      std::uint32_t(m_displayOrder[std::size_t(i)]));
        RegWriteDword(RegRoot::CurrentUser, kSection, "Sort Order " + n,
                      std::uint32_t(m_sortKeys[std::size_t(i)]));
    }
}
