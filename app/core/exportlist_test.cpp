#include "exportlist.h"

#include <cerrno>
#include <filesystem>

#include "fileactionstest.h"
#include "os/currentfolder.h"
#include "os/replacefile.h"
#include "registry.h"

namespace fs = std::filesystem;

namespace {

using ExportListTest = FileActionsTest;

TEST(ExportRows, AllRowsUnlessTwoOrMoreAreSelected) {
    struct Case {
        const char* name;
        std::size_t count;
        std::vector<std::size_t> selected, rows;
    } cases[] = {
        {"none selected", 3, {}, {0, 1, 2}},
        {"one selected", 3, {1}, {0, 1, 2}},
        {"two selected, in list order", 4, {3, 1}, {1, 3}},
        {"empty list", 0, {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(RowsToWrite(c.count, c.selected), c.rows) << c.name;
}

// A TAB between cells and CR LF after every row, UTF-8 (a cell that is not
// is read as Windows-1252); a cell shows as the list shows it, so a line
// break or a TAB inside a name neither splits the row nor shifts its
// columns, and no NUL is written; no rows, no text.
TEST(ExportRows, RowsStayOneLineOfUtf8) {
    EXPECT_EQ(FileListText({}), "");
    EXPECT_EQ(FileListText({{"a.txt", "/d"}, {"caf\xC3\xA9"}, {"caf\xE9", "/d\xC3\xA9"}}),
              "a.txt\t/d\r\ncaf\xC3\xA9\r\ncaf\xC3\xA9\t/d\xC3\xA9\r\n");
    const std::string kReplacement = "\xEF\xBF\xBD";
    EXPECT_EQ(FileListText({{"line\nbreak.txt", "/d"}, {"cr\r.txt", "tab\there", std::string("n\0l", 3)}}),
              "line" + kReplacement + "break.txt\t/d\r\ncr" + kReplacement + ".txt\ttab here\tn" +
                  kReplacement + "l\r\n");
}

// The file is replaced whole: a failed export keeps the old one intact and
// leaves no temporary file; an empty list gives an empty file.
TEST_F(ExportListTest, FailedExportKeepsTheOldFile) {
    const std::string path = Write("out/FileList.txt", "old list\r\n");
    int err = 0;
    FailNextReplacement(ENOSPC);
    EXPECT_FALSE(WriteExportFile(path, FileListText({{"new"}}), err));
    EXPECT_EQ(err, ENOSPC);
    EXPECT_EQ(Read(path), "old list\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "out"), fs::directory_iterator()), 1);

    EXPECT_FALSE(WriteExportFile((m_root / "out/FileList.txt/x").string(), "x", err));
    EXPECT_EQ(Read(path), "old list\r\n");

    ASSERT_TRUE(WriteExportFile(path, FileListText({}), err));
    EXPECT_EQ(Read(path), "");
}

// The last export's folder, else the index folder, each only while it is
// there; else the current folder.
TEST_F(ExportListTest, NextExportStartsInTheLastFolderThatIsThere) {
    const std::string index = (m_root / "indexes").string();
    const std::string lists = (m_root / "lists").string();
    const std::string current = os::CurrentFolder();
    EXPECT_EQ(GetExportFolder(index + "/"), current) << "no folder made yet";
    fs::create_directories(index);
    EXPECT_EQ(GetExportFolder(index + "/"), index);
    fs::create_directories(lists);
    RememberExportFolder(lists + "/FileList.txt");
    EXPECT_EQ(GetExportFolder(index + "/"), lists);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Settings", "ExportPath", ""), lists);
    fs::remove(lists);
    EXPECT_EQ(GetExportFolder(index + "/"), index) << "the last folder was taken away";
    Write("lists", "a file of that name");
    EXPECT_EQ(GetExportFolder(index + "/"), index) << "a file is no folder";
}

}  // namespace
