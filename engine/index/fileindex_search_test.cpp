/*
 * Runs CFileIndex::Search against a small fixed corpus built by CSearchTestIndex. It compares each
 * result, written as "name:count" pairs, and the skipped-word text against a table. The tests
 * cover the left-to-right operators, groups and their depth limit, wildcards and sound-alike
 * matching, neutral and empty terms, leading refining operators, file criteria, the number option,
 * stop requests, postings without counts, and an index with no stores. The expected ranks show
 * that an AND yields a + b + 1, and a file met again by an OR term yields twice the new count plus
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exceptions.h"
#include "criteria/searchcriteria.h"
#include "index/fileindex.h"
#include "query/hitmap.h"
#include "query/searchtestindex.h"
#include "store/filestorage.h"

namespace {

// Word counts (occurrences - 1) per file:
//   cat a0 b1   dog a1 c2   fish a0 d0   bird b0 e0   coat d0   ca d0
//   robert d0   rupert e0   y2k e0;   "the" and "and" are skip words.
const std::vector<TestFile> kCorpus = {
    {"", "a.txt", "cat dog dog fish the"}, {"", "b.txt", "cat cat bird and"},
    {"", "c.txt", "dog dog dog"},          {"old/", "d.txt", "robert fish coat ca"},
    {"old/", "e.txt", "rupert bird y2k"},
};

// skipped defaults to an empty string, meaning no ignored word. Otherwise it holds each ignored
// word preceded by one space, which is how Search builds the ignored-word text.
struct Case {
    const char* phrase;
    const char* expected;
    const char* skipped = "";
};

class SearchTest : public testing::Test {
protected:
    // The check that no message box was shown runs once, after every case, so a number warning
    // raised by any one phrase fails the whole table.
    void Expect(const std::vector<Case>& cases, const CSearchCriteria& criteria) {
        for (const Case& c : cases) {
            EXPECT_EQ(m_fixture.Search(c.phrase, criteria), c.expected)
                << "phrase '" << c.phrase << "'";
            EXPECT_EQ(m_fixture.Index().GetSkippedWords(), c.skipped)
                << "phrase '" << c.phrase << "'";
        }
        EXPECT_TRUE(m_fixture.App().GetMessages().empty());
    }

    // Built fresh for each TEST_F, so option changes that one test makes (number handling, added
    // characters) do not reach the others.
    CSearchTestIndex m_fixture{kCorpus};
    CSearchCriteria m_none;
};

TEST_F(SearchTest, WordsAndOperatorsCombineLeftToRight) {
    Expect(
        {
            {"cat", "a.txt:0 b.txt:1"},
            {"cat dog", "a.txt:2"},
            {"cat & dog", "a.txt:2"},
            {"cat,dog", "a.txt:2"},
            // An OR term goes straight into the map: a met again counts 2 x 1 + 1.
            {"cat | dog", "a.txt:3 b.txt:1 c.txt:2"},
            {"(cat) | (dog)", "a.txt:2 b.txt:1 c.txt:2"},
            {"cat ^dog", "b.txt:1"},
            {"cat ^ dog", "b.txt:1"},
            {"fish | cat dog", "a.txt:3"},
            {"fish | (cat dog)", "a.txt:3 d.txt:0"},
            {"cat dog | bird", "a.txt:2 b.txt:0 e.txt:0"},
            {"cat (dog | bird)", "a.txt:2 b.txt:2"},
            {"(bird | fish) ^(cat | dog)", "d.txt:0 e.txt:0"},
            {"cat <5 dog", "a.txt:2"},
            {"cat:dog", "a.txt:2"},
            {"cat >3 dog", "a.txt:2"},
            {"\"cat dog\"", "a.txt:2"},
            {"++cat", "a.txt:0 b.txt:1"},
            {"horse", ""},
            {"cat horse", ""},
            // Word characters after the first one belong to every term.
            {"bird y2k", "e.txt:1"},
            {"y2k", "e.txt:0"},
            // A last item of one character is not evaluated.
            {"cat d", "a.txt:0 b.txt:1"},
        },
        m_none);
}

// The pattern cases scan every word in the store. A trailing '?' may also match no character, so
// "ca?" finds both "ca" in d.txt and "cat".
TEST_F(SearchTest, WildcardsAndSoundAlikeWalkTheWordStore) {
    Expect(
        {
            {"c*t", "a.txt:0 b.txt:1 d.txt:0"},
            {"c?t", "a.txt:0 b.txt:1"},
            // A trailing '?' also matches no character: "ca" and "cat".
            {"ca?", "a.txt:0 b.txt:1 d.txt:0"},
            {"*sh", "a.txt:0 d.txt:0"},
            {"r*t", "d.txt:0 e.txt:0"},
            {"cat b*", "b.txt:2"},
            {"fish b*", ""},
            {"cat | b*", "a.txt:0 b.txt:1 e.txt:0"},
            {"x*", ""},
        },
        m_none);

    // Under Soundex, "robert" and "rupert" share a code and match each other, while "rabbit"
    // matches no word in the corpus.
    CSearchCriteria soundex;
    soundex.Soundex = 1;
    Expect(
        {
            {"robert", "d.txt:0 e.txt:0"},
            {"rupert", "d.txt:0 e.txt:0"},
            {"rabbit", ""},
        },
        soundex);
}

// A skipped word or a one-character word is neutral. In an AND, it keeps every file and adds one
// to each rank ("the cat": a.txt goes from 0 to 1). In an OR, it adds nothing. After '^', it
// removes every file.
TEST_F(SearchTest, SkippedAndEmptyTermsAreNeutral) {
    Expect(
        {
            {"the", "", " the"},
            {"x", "", " x"},
            {"the | dog", "a.txt:1 c.txt:2", " the"},
            {"the and | dog", "a.txt:1 c.txt:2", " the and"},
            // Neutral in an AND: nothing is restricted, each rank one higher.
            {"the cat", "a.txt:1 b.txt:2", " the"},
            {"cat the", "a.txt:1 b.txt:2", " the"},
            {"cat (the)", "a.txt:1 b.txt:2", " the"},
            {"cat | (the)", "a.txt:0 b.txt:1", " the"},
            {"(the) | cat", "a.txt:0 b.txt:1", " the"},
            // An AND NOT with a skipped word removes every file.
            {"cat ^the", "", " the"},
            {"cat || dog", "a.txt:3 b.txt:1 c.txt:2"},
            {"cat | | dog", "a.txt:3 b.txt:1 c.txt:2"},
            {"cat && dog", "a.txt:2"},
            // An empty item asks for nothing, whatever its operator.
            {"cat ^^dog", "b.txt:1"},
            {"cat ^ ^ dog", "b.txt:1"},
            {"cat ()", "a.txt:0 b.txt:1"},
            {"cat ^()", "a.txt:0 b.txt:1"},
            {"cat | ()", "a.txt:0 b.txt:1"},
            {"() cat", "a.txt:0 b.txt:1"},
            {"(2000) | fish cat", "a.txt:1"},
            {"()", ""},
        },
        m_none);
}

// Twenty nested groups stay within the depth limit of 32. The 5000-deep phrase would recurse once
// per level without that limit.
TEST_F(SearchTest, StrayParenthesesDeepGroupsAndTrailingBlanksEnd) {
    const std::string deep = std::string(20, '(') + "cat" + std::string(20, ')');
    const std::string tooDeep = std::string(5000, '(') + "cat" + std::string(5000, ')');
    Expect(
        {
            {"cat ) dog", "a.txt:2"},
            {")", ""},
            {"cat)", "a.txt:0 b.txt:1"},
            {"cat dog)", "a.txt:2"},
            {"(cat dog", "a.txt:2"},
            {"cat dog ", "a.txt:2"},
            {" \tcat\n", "a.txt:0 b.txt:1"},
            {"cat.", "a.txt:0 b.txt:1"},
            {deep.c_str(), "a.txt:0 b.txt:1"},
        },
        m_none);

    // The innermost groups beyond the limit become neutral, and a neutral result at the top level
    // leaves the map empty.
    EXPECT_EQ(m_fixture.Search(tooDeep, m_none), "");
    EXPECT_NE(m_fixture.Index().GetSkippedWords(), "") << "the cut-off group is reported";
}

// Five files plus the two folder records (the root and old/) give 7 entries, each with rank 0 and
// its parent as pFolder.
TEST_F(SearchTest, EmptyPhraseGivesEveryRecordWithAParent) {
    CHitMap map;
    m_fixture.Index().Search("  ", m_none, map);
    // Both folder records as well as the files; a volume record never.
    EXPECT_EQ(map.GetCount(), 7u);
    for (const auto& [file, hit] : map) {
        EXPECT_EQ(hit.nHits, 0u);
        EXPECT_EQ(hit.pFolder, m_fixture.Index().m_pFiles->GetFileHeader(file).GetParent());
    }
}

// d.txt must name the old/ folder record, and a.txt the root record.
TEST_F(SearchTest, HitsNameTheirFolderRecord) {
    CHitMap map;
    m_fixture.Index().Search("fish", m_none, map);
    ASSERT_EQ(map.GetCount(), 2u);
    for (const auto& [file, hit] : map) {
        const std::string name = m_fixture.Index().m_pFiles->GetText(file);
        EXPECT_EQ(m_fixture.Index().m_pFiles->GetText(hit.pFolder),
                  m_fixture.Root() + (name == "d.txt" ? "old/" : ""))
            << name;
    }
}

// One map is carried through each sequence. A phrase that starts with '|', '^', '&', ',' or '<'
// works on what the map already holds, while "\tbird" is trimmed first, so bird's files are simply
// added.
TEST_F(SearchTest, LeadingOperatorsRefineThePreviousResults) {
    struct Step {
        const char* phrase;
        const char* expected;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{"cat", "a.txt:0 b.txt:1"},
         {"| bird", "a.txt:0 b.txt:1 e.txt:0"},
         {"^ fish", "b.txt:1 e.txt:0"},
         {"& bird", "b.txt:2 e.txt:1"}},
        {{"dog", "a.txt:1 c.txt:2"}, {", cat", "a.txt:2"}},
        {{"dog", "a.txt:1 c.txt:2"}, {"<cat", "a.txt:2"}},
        {{"dog", "a.txt:1 c.txt:2"}, {"^(fish | cat)", "c.txt:2"}},
        // Leading white space is dropped: the first term is added.
        {{"dog", "a.txt:1 c.txt:2"}, {"\tbird", "a.txt:1 b.txt:0 c.txt:2 e.txt:0"}},
        {{"dog", "a.txt:1 c.txt:2"}, {"| the", "a.txt:1 c.txt:2"}},
    };
    // Each sequence starts from an empty map, so the refinements never see results from the
    // previous sequence.
    for (const auto& steps : sequences) {
        CHitMap map;
        std::string trail;
        for (const Step& step : steps) {
            trail += std::string(" then '") + step.phrase + "'";
            m_fixture.Index().Search(step.phrase, m_none, map);
            EXPECT_EQ(m_fixture.Described(map), step.expected) << trail;
        }
    }
}

// Every path applies the criteria: direct terms, OR terms, wildcard walks, and the empty phrase.
// The empty phrase also lists the old/ folder record, because its parent is the root.
TEST_F(SearchTest, CriteriaApplyToEveryHit) {
    CSearchCriteria oldOnly;
    oldOnly.SetFolderName("old");
    CSearchCriteria notD;
    notD.FileName = "^d.*";
    CSearchCriteria large;
    large.MinSize = 16;  // a.txt, b.txt and d.txt
    Expect({{"fish", "d.txt:0"},
            {"fish | bird", "d.txt:0 e.txt:0"},
            {"c*t", "d.txt:0"},
            {"", "d.txt:0 e.txt:0 old/:0"}},
           oldOnly);
    Expect({{"fish | cat", "a.txt:1 b.txt:1"},
            {"the fish", "a.txt:1", " the"},
            {"fish the", "a.txt:1", " the"}},
           notD);
    Expect({{"dog", "a.txt:1"}, {"cat | bird", "a.txt:0 b.txt:1"}}, large);
}

// With option 1, only a term that starts with a digit is refused; a leading '+' is removed first,
// so "+2000" is refused. A bare "2000" has no term at all, since digits are then separators. With
// option 0, any digit is refused. A refused term counts as files found with no hits, so an AND
// empties the result while an OR leaves it unchanged.
TEST_F(SearchTest, TermsAgainstTheNumberOptionTellTheUserAndMatchNothing) {
    CFileIndex& index = m_fixture.Index();
    struct NumberCase {
        DWORD option;
        const char* phrase;
        const char* expected;
        bool told;
    };
    const NumberCase cases[] = {
        {1, "+2000", "", true},
        {1, "2000", "", false},
        {1, "cat 2000", "a.txt:0 b.txt:1", false},
        {1, "2000 cat", "a.txt:0 b.txt:1", false},
        {1, "cat ^2000", "a.txt:0 b.txt:1", false},
        {1, "cat +2k", "", true},
        {0, "ab5", "", true},
        {0, "cat ab5", "", true},
        {0, "cat | ab5", "a.txt:0 b.txt:1", true},
        {2, "y2k", "e.txt:0", false},
    };
    for (const NumberCase& c : cases) {
        index.SetNumberHandling(c.option);
        // Messages are cleared for each case, so the count checked below belongs to this phrase
        // alone.
        m_fixture.App().ClearMessages();
        EXPECT_EQ(m_fixture.Search(c.phrase, m_none), c.expected) << c.phrase;
        const auto texts = m_fixture.App().GetMessageTexts();
        // ASSERT rather than EXPECT, so texts[0] is never read when no message was recorded.
        ASSERT_EQ(texts.size(), c.told ? 1u : 0u) << c.phrase;
        if (c.told) {
            EXPECT_EQ(texts[0],
                      "The search phrase is not consistent with the number handling options for "
                      "this index")
                << c.phrase;
        }
    }
}

TEST_F(SearchTest, WildcardCharactersOfTheIndexAreLiteral) {
    CFileIndex& index = m_fixture.Index();
    // Once '*' is a word character, it is literal in searches and matching; '?' is still a
    // wildcard.
    index.SetAddedCharacters("*", "");
    EXPECT_EQ(m_fixture.Search("c*t", m_none), "");
    EXPECT_TRUE(index.WildcardMatch("c*t", "c*t"));
    EXPECT_FALSE(index.WildcardMatch("cat", "c*t"));
    EXPECT_TRUE(index.WildcardMatch("cat", "c?t"));
}

// The pending stop key makes the first poll throw before any term is looked up, so no hit reaches
// the map.
TEST_F(SearchTest, StopRequestEndsTheSearch) {
    m_fixture.App().SetStopKeyPending(true);
    CHitMap map;
    EXPECT_THROW(m_fixture.Index().Search("cat", m_none, map), CUserException);
    EXPECT_TRUE(map.IsEmpty());
}

// A count read from postings is used only when the index stores counts. Without them, a.txt's
// three "cat"s rank 0, the same as b.txt's one.
TEST(SearchIndexTest, PostingsWithoutCountsCountOnce) {
    // Without counts every file counts one occurrence, never 256.
    const std::vector<TestFile> files = {
        {"", "a.txt", "cat cat cat"},
        {"", "b.txt", "cat"},
        {"", "c.txt", "cat cat"},
        {"", "d.txt", "cat dog"},
    };
    for (bool counts : {true, false}) {
        TestIndexOptions options;
        options.wordCounts = counts;
        CSearchTestIndex fixture(files, options);
        CSearchCriteria none;
        EXPECT_EQ(fixture.Search("cat", none),
                  counts ? "a.txt:2 b.txt:0 c.txt:1 d.txt:0" : "a.txt:0 b.txt:0 c.txt:0 d.txt:0")
            << "counts " << counts;
        // d.txt ranks 0 + 0 + 1 = 1 either way: the two single occurrences combined by the AND.
        EXPECT_EQ(fixture.Search("cat dog", none), "d.txt:1") << "counts " << counts;
    }
}

// ResetIndex deletes every store. With no word store, the empty phrase adds nothing and each term
// reports files without adding a hit, so the map shared by all five phrases stays empty.
TEST(SearchIndexTest, IndexWithoutStoresFindsNothing) {
    CSearchTestIndex fixture({});
    CFileIndex& index = fixture.Index();
    index.ResetIndex();
    CSearchCriteria none;
    CHitMap map;
    for (const char* phrase : {"", "cat", "c*t", "cat | dog", "(cat) ^dog"}) {
        index.Search(phrase, none, map);
        EXPECT_TRUE(map.IsEmpty()) << phrase;
    }
}

}  // namespace
