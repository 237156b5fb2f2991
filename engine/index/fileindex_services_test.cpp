/*
 * Tests CreateWordCountFile, FindFile and RemoveFile against small trees that the build fixture
 * writes and indexes. BuildTree writes four text files under docs and builds an index over them.
 * CountFile runs the word-count export at a given percentage and reads the written file back byte
 * for byte. The word-count tests check the threshold, occurrence totals with and without stored
 * counts, UTF-8 output, an empty index and a target that cannot be created. The last test looks
 * records up by path and marks one deleted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/file.h"
#include "build/buildfixture.h"
#include "host/strings.h"

namespace {

class IndexServicesTest : public BuildFixture {
protected:
    void BuildTree(DWORD counts = 1) {
        Write("docs/a.txt", "alpha beta common common");
        Write("docs/b.txt", "beta common");
        Write("docs/old/c.txt", "common gamma");
        Write("docs/secret.txt", "hidden words");
        m_index.AddInclude((m_root + "docs/*.txt").c_str());
        m_index.SetIncludeWordCounts(counts);
        m_index.Build();
    }
    std::string CountFile(double percent) {
        const std::string path = (m_base / "tovCount.txt").string();
        m_index.CreateWordCountFile(path, percent);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(IndexServicesTest, WordCountFileListsWordsAboveThePercentage) {
    BuildTree();
    ASSERT_EQ(m_index.m_nContentFiles, 4u);
    struct Case {
        double percent;
        const char* lines;
    };
    // The limit is the truncated product of 4 content files and the percentage, and a word is kept
    // only when its file count is above it: 25% gives 1, so only words in 2 or more files stay,
    // while 75% gives 3 and no word is in all 4 files. Common occurs twice in a.txt and once in
    // each of b.txt and c.txt, which makes 4 occurrences.
    const Case cases[] = {
        {0, "alpha,1,1\r\nbeta,2,2\r\ncommon,3,4\r\ngamma,1,1\r\nhidden,1,1\r\nwords,1,1\r\n"},
        {25, "beta,2,2\r\ncommon,3,4\r\n"},  // more than 1 file
        {50, "common,3,4\r\n"},              // more than 2 files
        {75, ""},                            // more than 3 files
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        m_app.ClearMessages();
        EXPECT_EQ(CountFile(c.percent), c.lines);
        // The created message appears once per export, even when no word passes the limit.
        EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{LoadAppString(40038)});
    }
}

TEST_F(IndexServicesTest, WordCountOccurrencesFromCountsOrFiles) {
    Write("x/one.txt", "kappa kappa");
    Write("x/two.txt", "kappa kappa kappa caf\xC3\xA9");
    m_index.SetInternational(1);
    m_index.AddInclude((m_root + "x/*.txt").c_str());
    m_index.Build();
    // Words are written as UTF-8, as the text files they came from.
    EXPECT_EQ(CountFile(0), "kappa,2,5\r\ncaf\xC3\xA9,1,1\r\n");
    // Without counts the index knows only that each file holds the word.
    m_index.SetIncludeWordCounts(0);
    m_index.Build();
    // After a rebuild without counts, kappa is counted once per file, so 2 files give 2
    // occurrences instead of 5.
    EXPECT_EQ(CountFile(0), "kappa,2,2\r\ncaf\xC3\xA9,1,1\r\n");
}

TEST_F(IndexServicesTest, WordCountOfAnEmptyIndexAndAnUnwritableFile) {
    m_index.AddInclude((m_root + "nothing/").c_str());
    m_index.Build();
    ASSERT_EQ(m_index.m_nWords, 1u);  // the placeholder, held by no file
    // Only the placeholder word exists, and no file holds it, so the export writes nothing but
    // still succeeds.
    EXPECT_EQ(CountFile(0), "");
    m_app.ClearMessages();
    // Opening the target throws before any word is read, so the created message never appears.
    EXPECT_THROW(m_index.CreateWordCountFile((m_base / "missing/count.txt").string(), 0),
                 CFileException);
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
}

TEST_F(IndexServicesTest, FindAndRemoveFile) {
    BuildTree();
    const DWORD record = m_index.FindFile((m_root + "docs/old/c.txt").c_str());
    ASSERT_NE(record, 0u);
    EXPECT_STREQ(m_index.m_pFiles->GetText(record), "c.txt");
    EXPECT_EQ(m_index.FindFile((m_root + "docs/old/").c_str()), 0u);  // folders are not files
    // Lookup matches the path exactly, so a different letter case finds no record.
    EXPECT_EQ(m_index.FindFile((m_root + "docs/old/C.txt").c_str()), 0u);
    const std::vector<std::string> before = RecordPaths();

    // Record 0 is ignored and leaves the stored paths unchanged.
    m_index.RemoveFile(0);
    EXPECT_EQ(RecordPaths(), before);

    // The mark goes to the store's own file (a copy once the index is
    // saved), which the next save commits.
    m_index.RemoveFile(record);
    EXPECT_EQ(m_index.FindFile((m_root + "docs/old/c.txt").c_str()), 0u);
    std::vector<std::string> after = before;
    for (std::string& path : after)
        if (path == m_root + "docs/old/c.txt") path = m_root + "docs/old/\xFF.txt (deleted)";
    EXPECT_EQ(RecordPaths(), after);
}

}  // namespace
