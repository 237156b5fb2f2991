/*
 * Tests CFileIndex::MatchesCriteria against a small file store created in a new temporary folder
 * for each test. SetUp adds a volume, two folder records below it and one file in each folder,
 * then gives both files the same size, time and attributes, so the cases differ only in where the
 * records lie.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

#include "criteria/searchcriteria.h"
#include "host/headlessapp.h"
#include "index/fileindex.h"
#include "store/filestorage.h"

namespace fs = std::filesystem;

namespace {

// A file store with a volume, a root folder, a folder below it, and a file
// in each folder.
class FileIndexCriteriaTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name and a random number keep the folders of different tests and runs apart.
        m_dir = fs::path(testing::TempDir()) /
                ("filecriteria_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        m_app.SetTempDir(m_dir.string() + "/");
        // With UTC the stored time and the local day agree.
        setenv("TZ", "UTC0", 1);
        tzset();

        m_index.m_pFiles = MakeStore<CFileStorage>(1000);
        CFileStorage& files = *m_index.m_pFiles;
        DWORD count = 0;
        // Parent 0 makes this the volume; folders go below it and files below their folders, the
        // parent chain MatchesCriteria reads.
        m_volume = files.AddInFolder("/", 0, &count);
        m_root = files.AddInFolder("/", m_volume, &count);
        m_docs = files.AddInFolder("/work/docs/", m_volume, &count);
        m_rootFile = files.AddInFolder("notes.txt", m_root, &count);
        m_docsFile = files.AddInFolder("Report.TXT", m_docs, &count);
        for (DWORD record : {m_rootFile, m_docsFile}) {
            FileRecordHeader h = files.GetFileHeader(record);
            // A size above 2 GiB checks that the minimum is compared unsigned.
            h.SetSize(3000000000u);
            h.SetModified(1709332200);  // 2024-03-01 22:30 UTC
            h.SetAttributes(0x20);
        }
        files.GetFileHeader(m_docs).SetAttributes(0x10);
        files.GetFileHeader(m_volume).SetAttributes(3);  // a fixed drive
    }
    void TearDown() override {
        // The store is released before its folder is removed.
        m_index.m_pFiles.reset();
        fs::remove_all(m_dir);
    }

    CHeadlessApp m_app;
    fs::path m_dir;
    CFileIndex m_index;
    DWORD m_volume = 0, m_root = 0, m_docs = 0, m_rootFile = 0, m_docsFile = 0;
};

TEST_F(FileIndexCriteriaTest, ReadsTheRecordAndItsFolder) {
    CSearchCriteria criteria;
    criteria.SetFolderName("docs");
    EXPECT_TRUE(m_index.MatchesCriteria(m_docsFile, criteria)) << "file in /work/docs/";
    EXPECT_FALSE(m_index.MatchesCriteria(m_rootFile, criteria)) << "file in /";
    // The folder record is matched by its own text, since its parent is the volume.
    EXPECT_TRUE(m_index.MatchesCriteria(m_docs, criteria)) << "the folder record itself";

    criteria.SetFolderName("/");
    EXPECT_TRUE(m_index.MatchesCriteria(m_rootFile, criteria));
    EXPECT_TRUE(m_index.MatchesCriteria(m_root, criteria)) << "root folder by its own text";
    EXPECT_FALSE(m_index.MatchesCriteria(m_docsFile, criteria));

    criteria.Clear();
    criteria.FileName = "*.txt";
    criteria.MinSize = 10240;
    criteria.SetOnOrBefore("2024-03-01");
    // The upper bound equals the files' own time, and equal times pass.
    criteria.SetOnOrAfter("2024-03-01 22:30");
    criteria.SetAttributeLetters("a");
    EXPECT_TRUE(m_index.MatchesCriteria(m_docsFile, criteria));
    EXPECT_TRUE(m_index.MatchesCriteria(m_rootFile, criteria));
    criteria.SetAttributeLetters("^a");
    EXPECT_FALSE(m_index.MatchesCriteria(m_docsFile, criteria));
    EXPECT_FALSE(m_index.MatchesCriteria(m_docs, criteria)) << "a folder text is no .txt";

    EXPECT_FALSE(m_index.MatchesCriteria(0, CSearchCriteria())) << "offset 0 names no record";
    // An offset far beyond the stored records also gives false.
    EXPECT_FALSE(m_index.MatchesCriteria(0xFFFFFF00u, CSearchCriteria()));
}

}  // namespace
