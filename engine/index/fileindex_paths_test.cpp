/*
 * Tests for the path lists. A table of texts checks through AddInclude how entries are split,
 * unquoted and deduplicated. Other tests check that adding always marks the options changed, that
 * entries compare with case, and that removing, clearing and walking leave the last-build time as
 * it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/fileindex.h"

namespace {

using List = std::vector<std::string>;

TEST(PathLists, ParsesSeparatorsQuotesAndBlanks) {
    struct Case {
        const char* name;
        std::string text;
        List entries;
    };
    // First case, traced: the leading blank is skipped, "/a b " ends at the CR, the LF then gives
    // an empty span that is dropped, and the quoted part gives "/x\ty".
    const Case cases[] = {
        {"blank, entry with trailing blank, CR LF, quoted tab",
         " /a b \r\n\"/x\ty\"",
         {"/a b ", "/x\ty"}},
        {"each separator", "/a\t/b\n/c\r/d", {"/a", "/b", "/c", "/d"}},
        {"empty entries add nothing", "/a\r\n\r\n\t/b\t", {"/a", "/b"}},
        {"only blanks", "   ", {}},
        {"empty text", "", {}},
        {"blanks after a separator are skipped", "/a\t   /b", {"/a", "/b"}},
        {"blanks before a separator stay", "/a  \t/b", {"/a  ", "/b"}},
        {"quote drops what came before; text after it is its own entry",
         "/pre\"/q\"/post",
         {"/q", "/post"}},
        {"two quoted entries", "\"/x\"  \"/y\"", {"/x", "/y"}},
        {"empty quotes", "\"\"", {}},
        {"unterminated quote runs to the end", "\"/open\tend\n", {"/open\tend\n"}},
        {"duplicates within one text", "/a\t/b\t/a\n\"/b\"", {"/a", "/b"}},
        {"vertical tab and form feed are ordinary", "/a\v/b\f", {"/a\v/b\f"}},
        {"backslash and colon are ordinary", "c:\\docs\\*.txt", {"c:\\docs\\*.txt"}},
    };
    for (const Case& c : cases) {
        CFileIndex index;
        // Only the include list may change, which the exclude check below confirms.
        index.AddInclude(c.text.c_str());
        EXPECT_EQ(index.m_include, c.entries) << c.name;
        EXPECT_TRUE(index.m_exclude.empty()) << c.name;
    }
}

TEST(PathLists, AddingMarksOptionsChangedEvenWhenNothingIsNew) {
    CFileIndex index;
    index.AddExclude("/tmp/*\t/var/cache/");
    index.SetLastBuildTime(1000);
    index.AddExclude("/tmp/*\t/var/cache/");
    EXPECT_EQ(index.m_exclude, (List{"/tmp/*", "/var/cache/"}));
    // The second add finds nothing new yet still resets the time; the test expects 0 here.
    EXPECT_EQ(index.GetLastBuildTime(), 0);

    index.SetLastBuildTime(1000);
    // Even empty text, which adds no entry, marks the options changed.
    index.AddInclude("");
    EXPECT_EQ(index.GetLastBuildTime(), 0);
    EXPECT_TRUE(index.m_include.empty());
}

TEST(PathLists, EntriesCompareWithCase) {
    CFileIndex index;
    index.AddInclude("/home/u/docs/");
    index.AddInclude("/home/u/Docs/");
    EXPECT_EQ(index.m_include, (List{"/home/u/docs/", "/home/u/Docs/"}));

    index.SetLastBuildTime(1000);
    // Removal compares with case, so "/HOME/u/docs/" matches nothing and both entries stay.
    index.RemoveInclude("/HOME/u/docs/");
    EXPECT_EQ(index.m_include.size(), 2u);
    index.RemoveInclude("/home/u/docs/");
    EXPECT_EQ(index.m_include, (List{"/home/u/Docs/"}));
    EXPECT_EQ(index.GetLastBuildTime(), 1000) << "removing keeps the last-build time";
}

TEST(PathLists, RemoveClearAndWalk) {
    CFileIndex index;
    index.AddExclude("/a\t/b\t/c");
    index.AddInclude("/x");
    index.SetLastBuildTime(1000);

    index.RemoveExclude("/b");
    index.RemoveExclude("/missing");
    EXPECT_EQ(index.m_exclude, (List{"/a", "/c"}));

    List walked;
    // GetNextPath both returns an entry and advances pos, clearing it after "/c", which ends the
    // loop.
    for (PathPosition pos = index.GetExcludeHeadPosition(); pos;) {
        walked.push_back(index.GetNextPath(pos));
    }
    EXPECT_EQ(walked, (List{"/a", "/c"}));

    index.ClearExcludes();
    EXPECT_FALSE(index.GetExcludeHeadPosition());
    PathPosition pos = index.GetIncludeHeadPosition();
    ASSERT_TRUE(pos);
    EXPECT_EQ(index.GetNextPath(pos), "/x");
    // A single-entry list leaves pos empty after one read.
    EXPECT_FALSE(pos);
    index.ClearIncludes();
    EXPECT_FALSE(index.GetIncludeHeadPosition());
    // Neither removing nor clearing entries changes the last-build time.
    EXPECT_EQ(index.GetLastBuildTime(), 1000) << "clearing keeps the last-build time";
}

}  // namespace
