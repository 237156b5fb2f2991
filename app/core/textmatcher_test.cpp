#include "textmatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The pane's word characters without language letters.
struct WordTable {
    BYTE chars[256] = {};
    WordTable() {
        for (int c = 'a'; c <= 'z'; ++c) chars[c] = chars[c - 32] = 1;
        for (int c = '0'; c <= '9'; ++c) chars[c] = 1;
        chars[static_cast<BYTE>('_')] = 1;
    }
};
const WordTable kWords;

std::string Rewrite(std::string phrase) {
    CTextMatcher::RewritePhrase(phrase, kWords.chars);
    return phrase;
}

bool Found(const std::string& text, const std::string& pattern, bool soundex = false,
           int nearCount = 8) {
    const CTextMatcher m(text, kWords.chars, nearCount);
    return m.FindPhrase(0, pattern, soundex, 0, false) != CTextMatcher::npos;
}

TEST(TextMatcher, RewritesNearOperatorsAndQuotedPhrases) {
    struct Case {
        const char* phrase;
        const char* rewritten;
    };
    const Case cases[] = {
        {"cat <3 dog", "(cat <3 dog)"},
        {"cat >3 dog", "(dog <3 cat)"},
        {"cat :3 dog", "((cat <3 dog)|(dog <3 cat))"},
        {"cat: dog", "((cat < dog)|(dog < cat))"},
        {"cat <19 dog", "(cat <19 dog)"},
        {"ab <3 c", "(ab <3 c)"},
        {"a <3 b <5 c", "(a <3 (b <5 c))"},
        {"c*t <2 d?g", "(c*t <2 d?g)"},
        {"\"black cat\"", "(black <1 cat)"},
        {"\"black cat\" dog", "(black <1 cat) dog"},
        {"\"black  old-cat\"", "(black <1 old <1 cat)"},
        {"\"black cat\" <3 dog", "((black <1 cat) <3 dog)"},
        {"x | cat", "x | cat"},
        // The first word of a phrase is an operand like any other.
        {"a <3 b", "(a <3 b)"},
        // Punctuation before the closing mark leaves no link to nothing.
        {"\"black cat.\"", "(black <1 cat)"},
        {"\"$100 bill\"", "(100 <1 bill)"},
        // Operator characters after an operator are not copied into the
        // distance, so the rewrite stays linear.
        {"a::::::::::::::::::::::::::::::::::::::::b", "((a <b)|(b <a))"},
        // An operator at the start or without an operand is dropped and the
        // rewrite goes on.
        {"<3 cat <2 dog", " (cat <2 dog)"},
        {": cat <2 dog", " (cat <2 dog)"},
        {"cat <3", "cat "},
        {"< dog \"black cat\"", " dog (black <1 cat)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rewrite(c.phrase), c.rewritten) << c.phrase;
}

TEST(TextMatcher, ChainsRespectOrderAndDistance) {
    const std::string text = "the black old cat";
    struct Case {
        const char* pattern;
        bool found;
    };
    const Case cases[] = {
        {"black <1 cat", false}, {"black <2 cat", true}, {"cat <2 black", false},
        {"black <0 cat", true},  {"old <1 cat", true},   {"black <1 old <1 cat", true},
        {"the <1 old", false},   {"cat", true},          {"dog", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(text, c.pattern), c.found) << c.pattern;

    // Every digit of a distance counts, and no digits take the near count.
    std::string nine = "alpha";
    for (int i = 0; i < 8; ++i) nine += " w";
    const std::string nineth = nine + " omega";  // omega is the 9th word after alpha
    const std::string twentieth = nine + std::string(22, ' ') + "x x x x x x x x x x x omega";
    EXPECT_TRUE(Found(nineth, "alpha <9 omega"));
    EXPECT_FALSE(Found(nineth, "alpha <8 omega"));
    EXPECT_FALSE(Found(nineth, "alpha < omega"));  // the near count of 8
    EXPECT_TRUE(Found(nineth, "alpha < omega", false, 9));
    EXPECT_FALSE(Found(twentieth, "alpha <19 omega"));  // omega is the 20th
    EXPECT_TRUE(Found(twentieth, "alpha <20 omega"));
    // A chain of words that occur everywhere ends at once, also when it
    // fails: one-letter words let each link reach two words, and each tail
    // is tried once at each position instead of once along every path.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "a ";
    std::string chain = "a";
    for (int i = 0; i < 40; ++i) chain += " <1 a";
    EXPECT_TRUE(Found(many, chain));
    EXPECT_FALSE(Found(many, chain + " <1 z"));
    EXPECT_TRUE(Found(many + "z", chain + " <1 z"));

    std::string eighth = "alpha";
    for (int i = 0; i < 7; ++i) eighth += " w";
    EXPECT_TRUE(Found(eighth + " omega", "alpha < omega"));
}

TEST(TextMatcher, WildcardsAndSoundAlike) {
    struct Case {
        const char* text;
        const char* pattern;
        bool soundex;
        bool found;
    };
    const Case cases[] = {
        {"cat", "c?t", false, true},          {"Cot", "c?t", false, true},
        {"cart", "c?t", false, false},        {"cat", "ca*", false, true},
        {"cab", "ca*", false, true},          {"ca", "ca*", false, true},
        {"coat", "c*t", false, true},         {"cats", "c*t", false, false},
        {"ca", "ca?", false, true},           {"CAT", "cat", false, true},
        {"Rupert", "robert", true, true},     {"Robin", "robert", true, false},
        {"concatenate", "cat", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.text, c.pattern, c.soundex), c.found) << c.text << " / " << c.pattern;

    // Many stars over a long word end (tails that failed are not retried).
    const std::string word(300, 'a');
    EXPECT_FALSE(Found(word, "a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(Found(word, "a*a*a*a*a*a*a*a*a*a*a"));
}

TEST(TextMatcher, FindsForwardAndBackward) {
    const std::string text = "cat dog cat, bird";
    const CTextMatcher m(text, kWords.chars);
    EXPECT_EQ(m.FindPhrase(0, "cat", false, 0, false), 0u);
    EXPECT_EQ(m.FindPhrase(1, "cat", false, 0, false), 8u);
    EXPECT_EQ(m.FindPhrase(9, "cat", false, 0, false), CTextMatcher::npos);
    EXPECT_EQ(m.FindPhrase(text.size(), "cat", false, 0, true), 8u);
    EXPECT_EQ(m.FindPhrase(8, "cat", false, 0, true), 0u);
    EXPECT_EQ(m.FindPhrase(0, "cat", false, 0, true), CTextMatcher::npos);
    EXPECT_EQ(m.FindPhrase(0, "dog cat", false, 0, false), 0u);     // any element may match
    EXPECT_EQ(m.FindPhrase(0, "+cat bird", false, 0, false), 13u);  // '+' elements are passed over
    EXPECT_EQ(m.FindPhrase(0, "cat", false, 1, false), 0u);
    EXPECT_EQ(m.FindPhrase(4, "bird", false, 1, false), CTextMatcher::npos);
    EXPECT_EQ(CTextMatcher(std::string(), kWords.chars).FindPhrase(0, "cat", false, 0, false),
              CTextMatcher::npos);
}

TEST(TextMatcher, EvaluatesLeftToRight) {
    const std::string text = "a b c black cat";
    const CTextMatcher m(text, kWords.chars);
    struct Case {
        const char* phrase;
        bool value;
    };
    const Case cases[] = {
        {"x | (a <1 q)", true},  // the bare x is true
        {"x (a <1 q)", false},
        {"x (a <1 b)", true},
        {"(q <1 r) | (black <1 cat)", true},
        {"(q <1 r) (black <1 cat)", false},
        {"((q <1 r)|(black <1 cat))", true},
        {"(unclosed <1 q", true},
        // What follows AND NOT was settled by the index.
        {"a ^ (q <1 r)", true},
        {"a ^(q <1 r)", true},
        {"a ^ (q <1 r) (black <1 cat)", true},
        {"a ^ x (q <1 r)", false},
        {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.EvaluatePhrase(true, c.phrase, false), c.value) << c.phrase;
    EXPECT_FALSE(m.EvaluatePhrase(false, "x", false));
    EXPECT_TRUE(m.EvaluatePhrase(false, "| (black <1 cat)", false));

    // A typed phrase, rewritten, decides as the near filter would.
    EXPECT_TRUE(m.EvaluatePhrase(true, Rewrite("a ^ \"q r\""), false));
    EXPECT_TRUE(m.EvaluatePhrase(true, Rewrite("\"black cat\""), false));
    EXPECT_FALSE(m.EvaluatePhrase(true, Rewrite("\"cat black\""), false));
    EXPECT_TRUE(m.EvaluatePhrase(true, Rewrite("cat :2 black"), false));
    EXPECT_FALSE(m.EvaluatePhrase(true, Rewrite("cat >1 a"), false));
}

}  // namespace
