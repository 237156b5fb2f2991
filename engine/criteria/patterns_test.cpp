#include "criteria/patterns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    const char* pattern;
    bool expected;
};

TEST(MatchWildcardTest, Items) {
    const Case cases[] = {
        {"readme.txt", "*.txt", true},
        {"readme.txt", "*.TXT", true},
        {"README.TXT", "read*", true},
        {"readme.txt", "r?adme.*", true},
        {"readme.txt", "*.doc", false},
        {"readme.txt", "readme.txt", true},
        {"readme.txt", "readme.tx", false},
        {"readme.tx", "readme.txt", false},
        {"readme.txt", "*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"abc", "a*c", true},
        {"abcbc", "a*bc", true},
        {"abcbd", "a*bc", false},
        {"a.txt.bak", "*.txt", false},
        {"a.txt.bak", "*.txt*", true},
        // '*' followed by another '*' or a '?'.
        {"a.txt", "**.txt", true},
        {"ab.txt", "*?.txt", true},
        {".txt", "*?.txt", false},
        // A '?' needs a byte, except where the name has ended.
        {"ab", "a?", true},
        {"abc", "a?", false},
        {"a", "a?", true},
        // Folding: A-Z and 0xC1-0xDE on both sides, 0xC0 and 0xDF not.
        {"\xc4pfel", "\xe4PFEL", true},
        {"\xe4pfel", "\xc4pfel", true},
        {"\xc0", "\xe0", false},
        {"\xdf", "\xff", false},
        // The item ends at a separator; blanks ending it are ignored.
        {"a.txt", "*.txt|*.doc", true},
        {"a.txt", "*.txt  &x", true},
        {"a.doc", "*.txt|*.doc", false},
        {"a", "a^b", true},
        // A leading '^' inverts the answer; blanks after it are skipped.
        {"a.exe", "^*.exe", false},
        {"a.com", "^  *.exe", true},
        // Folder paths with their trailing '/'.
        {"/work/docs/", "*/docs/", true},
        {"/work/docs/old/", "*/docs/", false},
        {"/", "/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.name, c.pattern), c.expected)
            << "name \"" << c.name << "\" pattern \"" << c.pattern << "\"";
}

TEST(MatchFilePatternsTest, ListsWithoutPrecedence) {
    const Case cases[] = {
        {"a.doc", "*.txt|*.doc", true},
        {"a.txt", "*.txt|*.doc", true},
        {"a.txt.bak", "*.txt|*.doc", false},
        {"a.docx", "*.txt|*.doc", false},
        {"page.html", "*.htm*&^index*", true},
        {"index.htm", "*.htm*&^index*", false},
        {"setup.exe", "^*.exe", false},
        {"setup.ini", "^*.exe", true},
        {"a.doc", "*.txt | *.doc", true},
        {"a.doc", "*.txt  |  *.doc  ", true},
        // 'a&b|c' is (a AND b) OR c.
        {"ab", "a*&*b|c*", true},
        {"ax", "a*&*b|c*", false},
        {"cx", "a*&*b|c*", true},
        {"xb", "a*&*b|c*", false},
        // 'a|b&c' is (a OR b) AND c: no precedence of '&' over '|'.
        {"ac", "a*|b*&*c", true},
        {"bc", "a*|b*&*c", true},
        {"ax", "a*|b*&*c", false},
        {"xc", "a*|b*&*c", false},
        // 'a^b' is a AND NOT b.
        {"ax", "a*^*b", true},
        {"ab", "a*^*b", false},
        {"xy", "a*^*b", false},
        // 'a|^b' is NOT b, whatever a gives.
        {"ab", "a*|^*b", false},
        {"ax", "a*|^*b", true},
        {"xx", "a*|^*b", true},
        {"xb", "a*|^*b", false},
        // Several ANDs and ORs.
        {"abc", "a*&*b*&*c", true},
        {"abd", "a*&*b*&*c", false},
        {"z", "x|y|z", true},
        {"w", "x|y|z", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFilePatterns(c.name, c.pattern), c.expected)
            << "name \"" << c.name << "\" list \"" << c.pattern << "\"";
}

TEST(MatchFilePatternsTest, ManyStarsStayCheap) {
    // Without remembering nested matches this takes exponential time.
    const std::string name(300, 'a');
    EXPECT_FALSE(MatchWildcard(name, "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(MatchWildcard(name + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_FALSE(MatchFilePatterns(name, "*a*a*a*a*a*a*a*a*a*b|*a*?*a*?*a*?*a*?*c"));
}

TEST(MatchFilePatternsTest, OddListsEnd) {
    // Separators in a row, at the ends, or alone: each must end with an answer.
    for (const char* list : {"|", "&", "^", "||", "&&", "^^", "a|", "|a", "a&", "&a", "a^", "^",
                             "a| |b", "a&&b", "^^a", "*|*&*^*"}) {
        (void)MatchFilePatterns("a", list);
        (void)MatchFilePatterns("", list);
    }
    EXPECT_TRUE(MatchFilePatterns("b", "a||b"));
    EXPECT_TRUE(MatchFilePatterns("a", "a|"));
}

}  // namespace
