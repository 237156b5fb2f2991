// CResultsList: the window-free part of the results list. It keeps the
// entries of the last search (SearchHit copies, in display order after a
// sort), the eight columns with their titles, settings keys and widths, the
// display order, the sort keys with their directions and the visible flags,
// and builds every cell text, export row and comparison from the records of
// the index's file store on request. The Qt model shows what it holds.
// Settings: section "List View" (k + "Width", k + "Format", "Display Order
// i", "Sort Order i"). Stored orders are taken only when they hold -1..7
// without repeats (empties last for the display order); anything else gives
// the defaults.
// Does not own the index; it must outlive the list or be reset with
// SetIndex. The entries name records of that index: the list must be
// cleared before the index is reset or rebuilt. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "query/hitmap.h"

class CFileIndex;

class CResultsList {
public:
    static constexpr int kColumns = 8;
    enum Column : int {
        kName = 0,
        kRank = 1,
        kType = 2,
        kFolder = 3,
        kModified = 4,
        kSize = 5,
        kAttributes = 6,
        kVolume = 7,
        kNone = -1,
    };
    struct ColumnInfo {
        const char* title;
        const char* key;
        int widthTwelfths;  // default width: this many twelfths of the list's width
        unsigned command;   // View/Columns command
    };
    static const ColumnInfo& Info(int column);

    CResultsList();
    void SetIndex(const CFileIndex* index) { m_pIndex = index; }

    // ---- Entries ----
    // Empty list: no rows, no entries.
    void Clear();
    // Room for n entries; the shown rows stay as they are until Commit.
    // Tells the user (40039) and throws CUserException when memory runs out.
    void ResetEntries(std::size_t n);
    // Appends unless the record is marked deleted or names nothing.
    void AddEntry(const SearchHit& hit);
    // The added entries become the shown rows.
    void CommitEntries();
    // Rows shown; entries added but not committed are not rows yet.
    int GetCount() const { return int(m_nCount); }
    const SearchHit& Entry(int row) const { return m_entries[std::size_t(row)]; }
    // Removes one shown row (its file vanished, for instance).
    void RemoveRow(int row);

    // ---- Texts ----
    std::string CellText(int row, int column) const;
    // The texts of the shown columns in display order.
    std::vector<std::string> RowCells(int row) const;
    // Those texts with one TAB between two, none at the ends.
    std::string FormatRow(int row) const;
    std::string GetFileName(int row) const;
    std::string GetExtension(int row) const;
    std::string GetFilePath(int row) const;
    std::string GetFolder(int row) const;
    std::string GetVolume(int row) const;
    // A file entry has a folder record that itself has a parent.
    bool IsFileEntry(int row) const;

    // ---- Sorting ----
    // Sign of a before b (negative), equal, after; antisymmetric.
    int CompareByColumn(const SearchHit& a, const SearchHit& b, int column, bool descending) const;
    int CompareEntries(const SearchHit& a, const SearchHit& b) const;
    // Sorts the shown rows by the sort keys; nothing while a worker runs
    // (its stores change under the records).
    void SortEntries();
    // A header click on display position s: the first key's column reverses,
    // any other becomes the first key, ascending.
    void SortByColumn(int displayPosition);
    int GetSortKey(int k) const { return m_sortKeys[std::size_t(k)]; }
    bool IsSortDescending(int k) const { return m_sortDescending[std::size_t(k)] != 0; }

    // ---- Columns ----
    int GetDisplayColumn(int position) const { return m_displayOrder[std::size_t(position)]; }
    int GetShownColumnCount() const;
    bool IsColumnVisible(int column) const { return m_visible[std::size_t(column)] != 0; }
    // Hides a shown column (the ones right of it move left) or shows a
    // hidden one at the right end.
    void ToggleColumn(int column);
    // A header drop: the column of display position from lands before
    // position to (the shown count: after the last); resultslist_move.cpp.
    void MoveColumn(int from, int to);
    int GetWidth(int column) const { return m_widths[std::size_t(column)]; }
    void SetWidth(int column, int width) { m_widths[std::size_t(column)] = width; }

    // listWidth: the width the default column widths are computed from.
    void LoadSettings(int listWidth);
    void SaveSettings() const;

private:
    const char* RecordText(std::uint32_t offset) const;
    std::string FolderText(const SearchHit& hit) const;
    std::string VolumeText(const SearchHit& hit) const;
    bool HasParent(std::uint32_t record) const;

    const CFileIndex* m_pIndex = nullptr;
    std::vector<SearchHit> m_entries;
    std::size_t m_nCount = 0;
    std::array<int, kColumns> m_sortKeys{};
    std::array<unsigned char, kColumns> m_sortDescending{};
    std::array<int, kColumns> m_displayOrder{};
    std::array<unsigned char, kColumns> m_visible{};
    std::array<int, kColumns> m_widths{};
    std::array<int, kColumns> m_formats{};
};

// The order of a stored list of columns when it is one: each of -1..7, no
// column twice, and (for a display order) every -1 after the used places.
bool IsValidColumnOrder(const std::array<int, CResultsList::kColumns>& order, bool emptiesLast);
