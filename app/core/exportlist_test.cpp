#include "exportlist.h"

#include <cerrno>
#include <filesystem>

#include "fileactionstest.h"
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

// CR LF after every row, UTF-8 (a name that is not is read as Windows-1252),
// never a NUL; no rows, no text.
TEST(ExportRows, TextIsUtf8WithCrLfAndNoNul) {
    EXPECT_EQ(FileListText({}), "");
    EXPECT_EQ(FileListText({"a.txt\t/d", "caf\xC3\xA9", std::string("n\0ul\xE9", 5)}),
              "a.txt\t/d\r\ncaf\xC3\xA9\r\nnul\xC3\xA9\r\n");
}

// The file is replaced whole: a failed export keeps the old one intact and
// leaves no temporary file; an empty list gives an empty file.
TEST_F(ExportListTest, FailedExportKeepsTheOldFile) {
    const std::string path = Write("out/FileList.txt", "old list\r\n");
    int err = 0;
    FailNextReplacement(ENOSPC);
    EXPECT_FALSE(WriteExportFile(path, FileListText({"new"}), err));
    EXPECT_EQ(err, ENOSPC);
    EXPECT_EQ(Read(path), "old list\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "out"), fs::directory_iterator()), 1);

    EXPECT_FALSE(WriteExportFile((m_root / "out/FileList.txt/x").string(), "x", err));
    EXPECT_EQ(Read(path), "old list\r\n");

    ASSERT_TRUE(WriteExportFile(path, FileListText({}), err));
    EXPECT_EQ(Read(path), "");
}

TEST_F(ExportListTest, NextExportStartsInTheLastFolder) {
    EXPECT_EQ(GetExportFolder("/idx/folder/"), "/idx/folder");
    RememberExportFolder("/home/u/lists/FileList.txt");
    EXPECT_EQ(GetExportFolder("/idx/folder/"), "/home/u/lists");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Settings", "ExportPath", ""), "/home/u/lists");
}

}  // namespace
