/*
 * Runs the command-line jobs on the worker test environment's tree. A defined but unbuilt index is
 * built, updated after a file changes, and counted, and each run is checked by its exit status and
 * by searching the index reopened from disk. A missing index must end every action with status 1
 * and one message naming it. The console host must write messages to standard error, answer boxes
 * without a user and refuse password prompts.
 */
#include "commandlinejob.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "consolehost.h"
#include "criteria/searchcriteria.h"
#include "tovrindoc.h"
#include "worker/workertestenv.h"

namespace {

class CommandLineJobTest : public WorkerTestEnv {
protected:
    void SetUp() override {
        WorkerTestEnv::SetUp();
        // The start-up settings take the private temporary folder from here.
        setenv("XDG_CACHE_HOME", (m_base / "cache").c_str(), 1);
        // The program folder becomes the test's own: the skip words come
        // from the user's data folder.
        WriteFile(m_base / "data" / "tovrin" / "skip.txt", "the\nand\n");
    }
    void TearDown() override {
        unsetenv("XDG_CACHE_HOME");
        WorkerTestEnv::TearDown();
    }

    // An index of the test tree, defined and saved, never built.
    std::string DefinedIndex() {
        const std::string path = DocPath("jobs.Tov");
        CTovrinDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        // The wildcard is appended to the tree's path, so everything under it is included.
        doc.m_index.AddInclude((m_tree + "*").c_str());
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
    // A command line holding only the action and the path, as the parser leaves it for -b, -u or
    // -c.
    static int Run(CommandLine::Action action, const std::string& path) {
        CommandLine line;
        line.action = action;
        line.path = path;
        return RunCommandLineJob(line, *GetTovrinApp());
    }
    // Whether a file of the saved index holds word.
    static bool Holds(const std::string& path, const char* word) {
        CTovrinDoc doc;
        // Reopening from the saved file means a hit proves the job's result was written to disk,
        // not just held in memory.
        if (!doc.OnOpenDocument(path)) return false;
        CHitMap map(CHitMap::kDefaultBuckets);
        doc.m_index.Search(word, CSearchCriteria(), map);
        return !map.IsEmpty();
    }
};

TEST_F(CommandLineJobTest, BuildUpdateAndWordCountRunAndSaveWithoutAWindow) {
    using A = CommandLine::Action;
    const std::string index = DefinedIndex();
    EXPECT_EQ(Run(A::kBuild, index), 0);
    EXPECT_TRUE(m_app.IsCommandLineMode()) << "no closing boxes, no password prompt";
    EXPECT_TRUE(Holds(index, "elderberry")) << "the build was saved";

    // Changes the tree so that the following update has new text to take in.
    WriteFile(m_tree + "b.txt", "banana date grapefruit");
    EXPECT_EQ(Run(A::kUpdate, index), 0);
    EXPECT_TRUE(Holds(index, "grapefruit")) << "the update was saved";

    EXPECT_EQ(Run(A::kWordCount, index), 0);
    // The word-count file lands under the user's data folder, in indexes/tovCount.txt.
    const std::string counts = ReadFile(m_base / "data" / "tovrin" / "indexes" / "tovCount.txt");
    EXPECT_NE(counts.find("grapefruit"), std::string::npos) << counts;
    // Messages are not cleared between the three runs, so the build and update must have left
    // none; the count leaves only its completion notice.
    EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{"Count File Created"});
}

TEST_F(CommandLineJobTest, AnIndexThatCannotBeOpenedEndsWithStatusOne) {
    using A = CommandLine::Action;
    for (A action : {A::kBuild, A::kUpdate, A::kWordCount}) {
        // Cleared on each pass, so exactly one message is expected per action.
        m_app.ClearMessages();
        EXPECT_EQ(Run(action, DocPath("missing.Tov")), 1);
        ASSERT_EQ(m_app.GetMessageTexts().size(), 1u);
        EXPECT_NE(m_app.GetMessageTexts()[0].find("missing.Tov"), std::string::npos);
    }
}

TEST(ConsoleHost, MessagesGoToStandardErrorAndNobodyAnswers) {
    CConsoleHost host;
    EXPECT_EQ(GetTovrinApp(), &host);
    testing::internal::CaptureStderr();
    // With nobody to answer, a yes/no box returns IDNO and an OK box IDOK.
    EXPECT_EQ(AppMessageBox("Save the index?", MB_YESNO), IDNO);
    EXPECT_EQ(AppMessageBox("caf\xE9", MB_OK), IDOK) << "a single-byte text";
    std::string password;
    EXPECT_FALSE(host.AskPassword("Password for a.zip", password));
    // Each line is prefixed with "Tovrin: ". The single byte 0xE9 is written as the two bytes 0xC3
    // 0xA9, a conversion to UTF-8.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Tovrin: Save the index?\nTovrin: caf\xC3\xA9\n"
              "Tovrin: Password for a.zip (no prompt without a display)\n");
    EXPECT_FALSE(host.IsStopRequested());
}

}  // namespace
