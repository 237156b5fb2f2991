/*
 * Drives CTovrinResults through RunAutomationSearch over an index built from the worker test tree.
 * It covers walking the hits, going stale after a rebuild, leaving out deleted records, the near
 * check with the search's own sound-alike setting and the index's added characters, and cutting
 * and outlining contents. Further cases cover syntax refusals reaching the message log and the
 * automation index helpers for list entries, the copy restriction and setting ranges.
 */
#include "tovrinresults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "automationindex.h"
#include "automationsearch.h"
#include "searchdriver.h"
#include "criteria/searchcriteria.h"
#include "tovrindoc.h"
#include "worker/workertestenv.h"

namespace {

// Waits for the worker without the host's 100 ms steps.
class QuickDoc : public CTovrinDoc {
protected:
    void PauseForWorker() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

class AutomationResultsTest : public WorkerTestEnv {
protected:
    void SetUp() override {
        WorkerTestEnv::SetUp();
        // The document is the message log, so refusals reported while quiet land in GetMessages,
        // which the syntax test compares.
        m_app.SetMessageLog(&m_doc);
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_doc.m_index.ClearIncludes();
        // Only files under the test tree are indexed, so each search sees just the files the tests
        // put there.
        m_doc.m_index.AddInclude((m_tree + "*").c_str());
        Build();
    }
    void TearDown() override {
        m_app.SetMessageLog(nullptr);
        WorkerTestEnv::TearDown();
    }
    // Tests call this again after writing files or changing index settings; in the first test that
    // rebuild is what makes the older results invalid.
    void Build() {
        ASSERT_TRUE(m_doc.StartBuild());
        m_doc.WaitForWorker();
        ASSERT_EQ(m_doc.GetWorkerOutcome(), WorkerOutcome::kSucceeded);
    }
    static std::vector<std::pair<std::string, DWORD>> Walk(CTovrinResults& results) {
        std::vector<std::pair<std::string, DWORD>> out;
        // SetToStart's false ends the loop at once on an empty or invalid map; otherwise each true
        // call records the entry it made current.
        for (bool more = results.SetToStart(); more; more = results.SetToNext())
            out.emplace_back(results.GetPath(), results.GetRank());
        return out;
    }
    std::set<std::string> Paths(CTovrinResults& results) {
        std::set<std::string> paths;
        for (const auto& [path, rank] : Walk(results)) paths.insert(path);
        return paths;
    }

    QuickDoc m_doc;
};

TEST_F(AutomationResultsTest, WalksTheHitsAndGoesStaleWhenTheIndexChanges) {
    auto results = RunAutomationSearch(m_doc, "BANANA", nullptr);
    EXPECT_EQ(m_doc.GetSearchPhrase(), "banana") << "the document's phrase in small letters";
    EXPECT_EQ(results->GetCount(), 2u);
    EXPECT_EQ(Paths(*results), (std::set<std::string>{m_tree + "a.txt", m_tree + "b.txt"}));
    // After the walk m_bAtEnd is true, so SetToNext fails but keeps the last entry, whichever of
    // the two it was.
    EXPECT_FALSE(results->SetToNext()) << "the walk ended";
    EXPECT_EQ(results->GetPath().substr(0, m_tree.size()), m_tree) << "the last file stays current";
    // Any real modification time is well above the 0.0 returned on failure.
    EXPECT_GT(results->GetModifiedDate(), 40000.0);

    // The rebuild leaves the index the results came from, so every member below answers as one
    // without a map.
    Build();
    EXPECT_FALSE(results->IsValid());
    EXPECT_EQ(results->GetCount(), 0u);
    EXPECT_FALSE(results->SetToStart());
    EXPECT_EQ(results->GetPath(), "");
    EXPECT_EQ(results->GetModifiedDate(), 0.0);
    EXPECT_EQ(results->GetContents(false, 100), "");
    EXPECT_TRUE(results->IsNearOK()) << "without a map nothing is tested";
}

TEST_F(AutomationResultsTest, RecordsMarkedDeletedAreLeftOut) {
    m_doc.RemoveFile(m_doc.FindFile(m_tree + "a.txt"));
    for (const char* query : {"banana", ""}) {
        SCOPED_TRACE(query);
        auto results = RunAutomationSearch(m_doc, query, nullptr);
        const auto walked = Walk(*results);
        EXPECT_EQ(walked.size(), results->GetCount()) << "the count and the walk agree";
        for (const auto& [path, rank] : walked) {
            EXPECT_NE(path, m_tree + "a.txt");
            EXPECT_EQ(path.find('\xff'), std::string::npos) << "no deleted record's text";
        }
        EXPECT_EQ(Paths(*results).count(m_tree + "b.txt"), 1u);
    }
}

TEST_F(AutomationResultsTest, NearTestUsesTheSearchsOwnSoundexAndTheIndexsCharacters) {
    WriteFile(m_tree + "d.txt", "smith jones wrote c# code\n");
    // With '#' added to the index's word characters and the index rebuilt, the "c# code" case
    // passes only if the viewer takes the index's characters.
    m_doc.m_index.SetAddedCharacters("#", "");
    Build();
    CSearchCriteria soundex;
    soundex.Soundex = 1;
    struct Case {
        const char* query;
        const CSearchCriteria* criteria;
        bool near;
    };
    // Only the first case passes the sound-alike criteria, so "smyth jones" passing shows IsNearOK
    // uses the search's own setting; the reversed phrase still finds the file yet fails the check.
    const Case cases[] = {
        {"\"smyth jones\"", &soundex, true},
        {"\"smith jones\"", nullptr, true},
        {"\"jones smith\"", nullptr, false},
        {"\"c# code\"", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto results = RunAutomationSearch(m_doc, c.query, c.criteria);
        ASSERT_TRUE(results->SetToStart());
        EXPECT_EQ(results->GetPath(), m_tree + "d.txt");
        EXPECT_EQ(results->IsNearOK(), c.near);
        EXPECT_FALSE(m_app.IsQuiet()) << "quiet mode ends with the member";
    }
}

TEST_F(AutomationResultsTest, ContentsAreCutAndOutlined) {
    WriteFile(m_tree + "e.txt", "first line\nthe kiwi line\nlast line\n");
    Build();
    auto results = RunAutomationSearch(m_doc, "kiwi", nullptr);
    ASSERT_TRUE(results->SetToStart());
    // Outlining keeps only the line holding the search's word; a limit of 10 cuts inside the text,
    // and 0 or less gives nothing.
    EXPECT_EQ(results->GetContents(false, 1000), "first line\nthe kiwi line\nlast line\n");
    EXPECT_EQ(results->GetContents(true, 1000), "the kiwi line\n");
    EXPECT_EQ(results->GetContents(false, 10), "first line");
    EXPECT_EQ(results->GetContents(false, 0), "");
    EXPECT_EQ(results->GetContents(false, -5), "");
}

TEST_F(AutomationResultsTest, SyntaxRefusalsGoToTheLogAndGiveNoEntries) {
    struct Case {
        const char* query;
        bool accepted;
        std::vector<std::string> messages;
    };
    const std::string notUnderstood = "I don't understand your search phrase";
    const std::string nearInParens =
        "Near search operators cannot have arguments that are in parenthesis";
    // Each case gives whether CheckQuerySyntax accepts the query and the exact lines logged; the
    // last is accepted yet still logs a message.
    const Case cases[] = {
        {"(a |)", false, {notUnderstood}},
        {"(|a)", false, {notUnderstood}},
        {"a <5)", false, {"Unexpected right parenthesis!"}},
        {"((a)", false, {"Missing right parenthesis!"}},
        {"(a |b)", true, {}},
        {"a <5 (b c)", true, {}},
        {"a <(b)", true, {nearInParens}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        m_doc.ClearMessages();
        m_app.SetQuiet(true);
        EXPECT_EQ(CheckQuerySyntax(c.query), c.accepted);
        m_app.SetQuiet(false);
        std::string log;
        for (const std::string& m : c.messages) log += m + "\n";
        EXPECT_EQ(m_doc.GetMessages(), log);
    }
    m_app.SetQuiet(true);
    auto refused = RunAutomationSearch(m_doc, "banana)", nullptr);
    m_app.SetQuiet(false);
    EXPECT_EQ(refused->GetCount(), 0u);
    auto rejected = RunAutomationSearch(m_doc, "banana", nullptr, true);
    EXPECT_EQ(rejected->GetCount(), 0u) << "criteria of another process: no search";
}

TEST(AutomationIndexTest, ListEntriesCountFromOne) {
    const std::vector<std::string> list = {"/a", "/b"};
    // Numbers count from one: 0 and below give the first entry, and anything past the end gives an
    // empty string, even 1 << 30.
    const std::pair<int, const char*> cases[] = {{-5, "/a"}, {0, "/a"}, {1, "/a"},
                                                 {2, "/b"},  {3, ""},   {1 << 30, ""}};
    for (const auto& [n, entry] : cases) EXPECT_EQ(GetListEntry(list, n), entry) << n;
    EXPECT_EQ(GetListEntry({}, 1), "");
}

TEST(AutomationIndexTest, LiftingTheCopyRestrictionNeedsTheExactPassword) {
    CHeadlessApp app;
    CFileIndex index;
    index.SetZipEncrypt("Secret", 1, 0, 1);
    EXPECT_EQ(GetZipEncryptFlags(index), 5u);
    // The password is compared with its case: "secret" does not lift a restriction set with
    // "Secret".
    EXPECT_FALSE(ChangeZipEncrypt(index, "secret", "", false, false, false));
    EXPECT_EQ(GetZipEncryptFlags(index), 5u) << "nothing changed";
    EXPECT_TRUE(ChangeZipEncrypt(index, "other", "New", true, true, true))
        << "keeping the restriction asks for nothing";
    // The password set by the previous call now lifts the restriction, clearing the flags.
    EXPECT_TRUE(ChangeZipEncrypt(index, "New", "", false, false, false));
    EXPECT_EQ(GetZipEncryptFlags(index), 0u);
    // The language mask takes 0x7F but not 0x80; number handling takes 2 but not 3 or -1.
    EXPECT_TRUE(IsValidLanguages(0x7F));
    EXPECT_FALSE(IsValidLanguages(0x80));
    EXPECT_TRUE(IsValidNumberHandling(2));
    EXPECT_FALSE(IsValidNumberHandling(3));
    EXPECT_FALSE(IsValidNumberHandling(-1));
}

}  // namespace
