/*
 * Checks the busy table entry by entry against commands that must and must not be disabled. It
 * also checks CanEditFile on paths in a temporary folder: plain files, a file in a real folder
 * named like an archive, paths inside a zip and a qwk file, and selections of zero, one and two
 * rows.
 */
#include "commandrules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commandids.h"
#include "host/testfolder.h"

namespace {

TEST(CommandRules, BusyTable) {
    using namespace cmd;
    for (unsigned id : {kFileNew, kFileOpen, kFileSave, kFileSaveAs, kIndexEdit, kIndexBuild,
                        kIndexUpdate, kSearchFind, kSearchFindNext, kSearchFindPrevious,
                        kIndexWordCount, kIndexImportSkipWords, kFileEdit, kFileLaunch, kFilePrint,
                        kFileCopyTo, kFileRunCommand, kFileListPrint, kFileListExport,
                        kFileListClipboard})
        EXPECT_TRUE(IsDisabledWhileBusy(id)) << id;
    for (unsigned id : {kIndexStop, kAppExit, kAppAbout, kFilePreferences, kViewOutline, kEditCopy})
        EXPECT_FALSE(IsDisabledWhileBusy(id)) << id;
}

TEST(CommandRules, EditOnlyPlainFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = MakeTestFolder("tovrin_rules_");
    fs::create_directories(dir / "a.zip.d");
    // The folder exists on disk, so a path through it is an ordinary file and not an archive
    // member.
    fs::create_directories(dir / "old.zip");  // a real folder named like an archive
    std::ofstream(dir / "a.zip.d" / "notes.txt") << "x";
    std::ofstream(dir / "old.zip" / "b.txt") << "x";
    // real.zip holds only the bytes "PK", yet a path inside it still counts as an archive member;
    // mail.qwk below is refused the same way.
    std::ofstream(dir / "real.zip") << "PK";
    std::ofstream(dir / "mail.qwk") << "x";
    struct Case {
        std::string path;
        int selected;
        bool enabled;
    };
    // Only a single selected row naming a plain file enables Edit; the same file with zero or two
    // rows does not.
    const Case cases[] = {
        {(dir / "a.zip.d" / "notes.txt").string(), 1, true},
        {(dir / "old.zip" / "b.txt").string(), 1, true},
        {(dir / "real.zip" / "inner.txt").string(), 1, false},
        {(dir / "mail.qwk" / "msg1").string(), 1, false},
        {(dir / "a.zip.d" / "notes.txt").string(), 2, false},
        {(dir / "a.zip.d" / "notes.txt").string(), 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanEditFile(c.selected, c.path), c.enabled) << c.path << " " << c.selected;
    // The checks above use EXPECT, which does not end the test, so the folder is always removed
    // here.
    fs::remove_all(dir);
}

}  // namespace
