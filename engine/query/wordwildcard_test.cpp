/*
 * Checks the wildcard matcher against a table of words and patterns, and with '*' or '?' made word
 * characters by the rules. The last test runs fifty stars over a long word, which must finish both
 * when it fits and when it fails.
 */
#include "query/wordwildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WordWildcardTest, MatchesAsTheQueryLanguageSays) {
    struct Case {
        const char* word;
        const char* pattern;
        bool expected;
    };
    // '?' may match nothing only at the end, so "ct" fails "c?t" while "" fits "?"; case counts,
    // so "Cat" fails "cat".
    const Case cases[] = {
        {"cat", "c*t", true},  {"coat", "c*t", true},   {"ct", "c*t", true},
        {"cast", "c*t", true}, {"cats", "c*t", false},  {"cat", "ca?", true},
        {"ca", "ca?", true},   {"c", "ca?", false},     {"cat", "c?t", true},
        {"ct", "c?t", false},  {"cat", "*", true},      {"cat", "cat*", true},
        {"cat", "*cat", true}, {"cat", "Cat", false},   {"tact", "*a*t", true},
        {"cat", "c*x", false}, {"abcabc", "*bc", true}, {"cat", "c*?", false},
        {"ca?", "c*?", true},  {"", "*", true},         {"", "?", true},
        {"cat", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWordWildcard(c.word, c.pattern, {}), c.expected)
            << "'" << c.word << "' against '" << c.pattern << "'";
}

TEST(WordWildcardTest, WordCharactersAreNoWildcards) {
    // With {false, true} the star is a word character matching only itself, while '?' still
    // matches it.
    EXPECT_FALSE(MatchWordWildcard("cat", "c*t", {false, true}));
    EXPECT_TRUE(MatchWordWildcard("c*t", "c*t", {false, true}));
    EXPECT_TRUE(MatchWordWildcard("c*t", "c?t", {false, true}));
    EXPECT_FALSE(MatchWordWildcard("cat", "c?t", {true, false}));
    EXPECT_FALSE(HasWildcard("c*t?", {false, false}));
    EXPECT_TRUE(HasWildcard("c*t", {true, false}));
}

TEST(WordWildcardTest, ManyStarsOverALongWordFinishEitherWay) {
    // Plain backtracking would try about 10^29 ways here.
    const std::string word(100, 'a');
    std::string pattern;
    for (int i = 0; i < 50; ++i) pattern += "*a";
    // Fifty "*a" pairs fit a hundred a's; with a trailing "b" no end fits, and the memo keeps that
    // failing search bounded.
    EXPECT_TRUE(MatchWordWildcard(word, pattern, {}));
    EXPECT_FALSE(MatchWordWildcard(word, pattern + "b", {}));
}

}  // namespace
