/*
 * Tests CResultsList on the hand-made store of ResultsListTest: cell texts of files and a folder,
 * unsigned sizes, antisymmetric comparison, sorting by type and by header clicks, which entries
 * become rows, and which stored column orders LoadSettings takes. Most tests fill the list through
 * Fill, which adds, commits and then sorts the entries.
 */
#include "resultslist.h"

#include "base/attributes.h"
#include "base/exceptions.h"
#include "registry.h"
#include "resultslisttest.h"

namespace {

// The names of the shown rows in row order, one space between two; an empty list gives an empty
// string.
std::string Names(const CResultsList& list) {
    std::string out;
    for (int r = 0; r < list.GetCount(); ++r) out += (r ? " " : "") + list.CellText(r, CResultsList::kName);
    return out;
}

}  // namespace

class ResultsList : public ResultsListTest {
protected:
    // Makes room first, then adds the entries, which become rows only at CommitEntries;
    // SortEntries comes last because it sorts only the shown rows.
    void Fill(std::initializer_list<SearchHit> hits) {
        m_list.SetIndex(&m_index);
        m_list.ResetEntries(hits.size());
        for (const SearchHit& h : hits) m_list.AddEntry(h);
        m_list.CommitEntries();
        m_list.SortEntries();
    }
    CResultsList m_list;
};

TEST_F(ResultsList, CellTextsOfFilesAndFolders) {
    const DWORD docs = AddFolder("/home/u/docs/");
    const DWORD tgz = AddFile(docs, "archive.tar.gz", 0, 0, kAttrArchive | kAttrReadOnly);
    const DWORD readme = AddFile(docs, "README", 0, 0, kAttrCompressed | kAttrSystem | kAttrHidden);
    const DWORD version = AddFile(docs, "v.2.19.0.txt");
    // The third value 4 shows as rank 5 below and 0 as 1; the folder entry takes the volume record
    // as its second value.
    Fill({{tgz, docs, 4}, {readme, docs, 0}, {docs, m_volume, 0}, {version, docs, 0}});
    ASSERT_EQ(m_list.GetCount(), 4);
    // Name order: folders (no file entry text) sort by their own text.
    struct Row {
        const char* name;
        const char* rank;
        const char* type;
        const char* folder;
        const char* attributes;
    };
    // The folder row sorts first under the default Name key; its Type and Attributes are empty,
    // and its Folder cell is its own path.
    const Row want[] = {
        {"<Folder>", "1", "", "/home/u/docs/", ""},
        {"archive.tar.gz", "5", "gz", "/home/u/docs/", "ar"},
        {"README", "1", "", "/home/u/docs/", "csh"},
        {"v.2.19.0.txt", "1", "txt", "/home/u/docs/", ""},
    };
    // Volume is hidden in the default order; shown here, it joins at the right end, which is where
    // the FormatRow expectation below finds it, just before Name.
    m_list.ToggleColumn(CResultsList::kVolume);
    for (int r = 0; r < 4; ++r) {
        const Row& w = want[r];
        SCOPED_TRACE(r);
        EXPECT_EQ(m_list.CellText(r, CResultsList::kName), w.name);
        EXPECT_EQ(m_list.CellText(r, CResultsList::kRank), w.rank);
        EXPECT_EQ(m_list.CellText(r, CResultsList::kType), w.type);
        EXPECT_EQ(m_list.CellText(r, CResultsList::kFolder), w.folder);
        EXPECT_EQ(m_list.CellText(r, CResultsList::kAttributes), w.attributes);
        EXPECT_EQ(m_list.CellText(r, CResultsList::kVolume), "Data Disk");
    }
    // A file's path is its folder text plus its name, and a folder row's path is its own text;
    // GetFolder drops the trailing slash.
    EXPECT_EQ(m_list.GetFilePath(1), "/home/u/docs/archive.tar.gz");
    EXPECT_EQ(m_list.GetFilePath(0), "/home/u/docs/");
    EXPECT_EQ(m_list.GetFolder(1), "/home/u/docs");
    // Type shown first: a row whose first text is empty begins with a TAB.
    m_list.ToggleColumn(CResultsList::kName);
    m_list.ToggleColumn(CResultsList::kName);  // back, at the right end
    // After the toggles the order is Rank, Type, Folder, Modified, Size, Attributes, Volume, Name,
    // so README's empty Type gives two TABs in a row.
    EXPECT_EQ(m_list.FormatRow(2), "1\t\t/home/u/docs/\t" + m_list.CellText(2, CResultsList::kModified) +
                                       "\t0\tcsh\tData Disk\tREADME");
}

// 3000000000 and 0xFFFFFFFF do not fit a signed 32-bit int; read as signed, both would be negative
// and sort below 1000000000.
TEST_F(ResultsList, SizesOfTwoGigabytesAndMoreShowAndSortUnsigned) {
    const DWORD f = AddFolder("/f/");
    const DWORD big = AddFile(f, "big", 3000000000u);
    const DWORD one = AddFile(f, "one", 1000000000u);
    const DWORD huge = AddFile(f, "huge", 0xFFFFFFFFu);
    Fill({{one, f, 0}, {big, f, 0}, {huge, f, 0}});
    // Display position 5 holds Size in the default order; the expected order shows that a new Size
    // key puts the largest first.
    m_list.SortByColumn(5);  // Size: largest first
    EXPECT_EQ(Names(m_list), "huge big one");
    EXPECT_EQ(m_list.CellText(1, CResultsList::kSize), "3000000000");
}

// The pairs include folders with a second value of 0 and two files whose names differ only in
// case. For every column, kNone included, each result must be the exact negation of the reversed
// comparison, not merely of the opposite sign.
TEST_F(ResultsList, ComparisonIsAntisymmetric) {
    const DWORD f = AddFolder("/f/");
    const SearchHit hits[] = {{AddFolder("/b/"), 0, 0}, {AddFolder("/a/"), 0, 2}, {AddFile(f, "x"), f, 1},
                              {AddFile(f, "X"), f, 1}};
    m_list.SetIndex(&m_index);
    for (int column = -1; column < CResultsList::kColumns; ++column)
        for (const SearchHit& a : hits)
            for (const SearchHit& b : hits)
                EXPECT_EQ(m_list.CompareByColumn(a, b, column, false),
                          -m_list.CompareByColumn(b, a, column, false))
                    << "column " << column;
}

TEST_F(ResultsList, SortingByTypeGroupsTheLastExtension) {
    const DWORD f = AddFolder("/f/");
    Fill({{AddFile(f, "4.Coding.rst.txt"), f, 0}, {AddFile(f, "b.rst"), f, 0},
          {AddFile(f, "2.19.0.txt"), f, 0}, {AddFile(f, "a.txt"), f, 0}});
    m_list.SortByColumn(2);  // Type first, Name second
    // Type is the text after the last dot, so rst sorts before txt; the three txt files tie on
    // Type and fall back to Name, where digits come before letters.
    EXPECT_EQ(Names(m_list), "b.rst 2.19.0.txt 4.Coding.rst.txt a.txt");
    EXPECT_EQ(m_list.GetExtension(1), "txt");
}

TEST_F(ResultsList, HeaderClicksReverseOrLeadTheSort) {
    const DWORD f = AddFolder("/f/");
    Fill({{AddFile(f, "b", 10), f, 0}, {AddFile(f, "a", 10), f, 0}, {AddFile(f, "c", 99), f, 0}});
    EXPECT_EQ(Names(m_list), "a b c");
    // Fill sorted by Name ascending; a click on Name, already the first key, turns it descending.
    m_list.SortByColumn(0);
    EXPECT_EQ(Names(m_list), "c b a");
    m_list.SortByColumn(5);  // Size first, Name (still descending) second
    // c leads with size 99; a and b tie on size 10 and keep the descending Name order of the
    // second key.
    EXPECT_EQ(Names(m_list), "c b a");
    EXPECT_EQ(m_list.GetSortKey(0), CResultsList::kSize);
    EXPECT_EQ(m_list.GetSortKey(1), CResultsList::kName);
    EXPECT_TRUE(m_list.IsSortDescending(1));
}

TEST_F(ResultsList, RowsAppearOnlyWhenCommittedAndDeletedRecordsStayOut) {
    const DWORD f = AddFolder("/f/");
    const DWORD gone = AddFile(f, "gone");
    // The record is marked deleted before it is added, so AddEntry must leave it out.
    m_index.m_pFiles->MarkDeleted(gone);
    m_list.SetIndex(&m_index);
    m_list.ResetEntries(2);
    m_list.AddEntry({gone, f, 0});
    m_list.AddEntry({AddFile(f, "kept"), f, 0});
    EXPECT_EQ(m_list.GetCount(), 0);
    m_list.CommitEntries();
    EXPECT_EQ(Names(m_list), "kept");
}

TEST_F(ResultsList, StoredOrdersAreTakenOnlyWhenValid) {
    // Writes one value per place into the List View section; -1 is stored as its unsigned 32-bit
    // form.
    auto store = [](const char* name, std::array<int, 8> v) {
        for (int i = 0; i < 8; ++i)
            RegWriteDword(RegRoot::CurrentUser, "List View", name + std::to_string(i), std::uint32_t(v[i]));
    };
    struct Case {
        const char* name;
        std::array<int, 8> display, sort;
        bool displayTaken, sortTaken;
    };
    // Each case overwrites all eight values of both orders, so nothing remains from an earlier
    // case. The gap case shows that the rules differ: a -1 before a used place rejects a display
    // order but not a sort order.
    const Case cases[] = {
        {"valid", {7, 0, 1, -1, -1, -1, -1, -1}, {5, 0, 1, 2, 3, 4, 6, 7}, true, true},
        {"repeat", {0, 0, 1, -1, -1, -1, -1, -1}, {5, 5, 1, 2, 3, 4, 6, 7}, false, false},
        {"out of range", {0, 9, 1, -1, -1, -1, -1, -1}, {-2, 0, 1, 2, 3, 4, 6, 7}, false, false},
        {"gap", {0, -1, 1, -1, -1, -1, -1, -1}, {0, -1, 1, 2, 3, 4, 6, 7}, false, true},
    };
    for (const Case& c : cases) {
        store("Display Order ", c.display);
        store("Sort Order ", c.sort);
        CResultsList list;
        list.LoadSettings(1200);
        EXPECT_EQ(list.GetDisplayColumn(0), c.displayTaken ? c.display[0] : 0) << c.name;
        // The default display order hides Volume, so column 7 is visible only when a stored order
        // that names it is taken.
        EXPECT_EQ(list.IsColumnVisible(7), c.displayTaken) << c.name;
        EXPECT_EQ(list.GetSortKey(0), c.sortTaken ? c.sort[0] : 0) << c.name;
    }
    CResultsList list;
    list.LoadSettings(1200);
    list.ToggleColumn(CResultsList::kRank);
    list.SaveSettings();
    CResultsList again;
    again.LoadSettings(1200);
    EXPECT_FALSE(again.IsColumnVisible(CResultsList::kRank));
    // 400 is four twelfths of the 1200 both lists were loaded with; no width was ever set, so the
    // saved and reloaded value is the computed default.
    EXPECT_EQ(again.GetWidth(CResultsList::kFolder), 400);
}
