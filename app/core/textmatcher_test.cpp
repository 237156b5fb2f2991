#include "textmatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Every match of a pattern, forward from each match's next character and
// backward from each match, as Find Next and Find Previous step.
std::string AllMatches(const std::string& text, const std::string& pattern, bool soundex,
                       int nearCount) {
    const CTextMatcher m(text, kWords.chars, nearCount);
    std::string out;
    for (std::size_t s = 0;;) {
        const std::size_t f = m.FindPhrase(s, pattern, soundex, 0, false);
        if (f == CTextMatcher::npos) break;
        out += (out.empty() ? "" : " ") + std::to_string(f);
        s = f + 1;
    }
    out += '|';
    bool first = true;
    for (std::size_t s = text.size();;) {
        const std::size_t f = m.FindPhrase(s, pattern, soundex, 0, true);
        if (f == CTextMatcher::npos) break;
        out += (first ? "" : " ") + std::to_string(f);
        first = false;
        s = f;
    }
    return out;
}

// Chains of words that occur everywhere, with and without limits, tails that
// match inside the word they follow, '+' elements, sound-alike words, long
// distances and a NUL: what each found before the search remembered its tails.
TEST(TextMatcher, RememberedTailsFindWhatEverySearchFound) {
    std::string wide = "alpha";
    for (int i = 0; i < 2500; ++i) wide += " wx";
    wide += " omega alpha omega";
    const std::string texts[] = {
        "The black old cat sat; the cat's seas ease eyes, else sets trees ss s e Cot",
        "a b c a b a c c b a ab b c",
        wide,
        std::string("cat dog cat\0cat dog", 19),
    };
    struct Case {
        int text;
        const char* phrase;
        bool soundex;
        int nearCount;
        const char* matches;  // forward | backward
    };
    const Case cases[] = {
        {0, "black old", false, 8, "4 10|10 4"},
        {0, "\"black old cat\"", false, 8, "4|4"},
        {0, "\"old black\"", false, 8, "|"},
        {0, "cat <2 sat", false, 8, "14|14"},
        {0, "cat <0 e", false, 8, "14 27|27 14"},
        {0, "cat < e", false, 8, "|"},
        {0, "cat < e", false, 0, "14 27|27 14"},
        {0, "*s <0 s", false, 8, "31 33 34 43 44 54 55 59 60 61|59 54 43 33 31"},
        {0, "*s <0 s *s <0 s *s <0 s", false, 8, "31 33 34 43 44 54 55 59 60 61|59 54 43 33 31"},
        {0, "*e <1 e", false, 8, "|"},
        {0, "s* <2 *s <3 e*", false, 8, "31 54|54 31"},
        {0, "cat :3 the", false, 8, "0 14 23|23 14 0"},
        {0, "the >2 cat", false, 8, "14|14"},
        {0, "ss <1 s", false, 8, "|"},
        {0, "\"ss s\"", false, 8, "|"},
        {0, "*s <1 *s <1 *s", false, 8, "|"},
        {0, "e <0 *s", false, 8, "|"},
        {0, "+cat sat", false, 8, "18|18"},
        {0, "+(cat <1 sat) old", false, 8, "10|10"},
        {0, "kat <2 sit", true, 8, "|"},
        {0, "c?t < e*", true, 2, "|"},
        {1, "a <1 c", false, 8, "0 10|10 0"},
        {1, "a <0 a <0 a", false, 8, "0 6|6 0"},
        {1, "b <1 a <1 c", false, 8, "8|8"},
        {1, "a b <2 c", false, 2, "0 2 6 8 10 18 23|23 18 10 8 6 2 0"},
        {1, "\"a b\" <3 \"c b\"", false, 8, "0 6|6 0"},
        {1, "c <1 *", false, 8, "4 12 14|14 12 4"},
        {1, "a <0 ab <0 c", false, 8, "0 6 10 18|18 10 6 0"},
        {2, "alpha <2500 omega", false, 8, "7512|7512"},
        {2, "alpha <2499 omega", false, 8, "7512|7512"},
        {2, "alpha <1 omega", false, 8, "7512|7512"},
        {2, "wx <2 alpha", false, 8, "7503|7503"},
        {2, "alpha < omega", false, 0, "0 7512|7512 0"},
        {3, "cat <1 cat", false, 8, "|"},
        {3, "dog <0 dog", false, 8, "|"},
        {3, "cat", false, 8, "0 8|12 8 0"},
        {2, "alpha <2501 omega", false, 8, "0 7512|7512 0"},
        {0, "cet <2 sed", true, 8, "14|14"},
        {0, "*s <0 s", true, 8, "|"},
        {0, "sez <1 eez", true, 8, "|"},
        {0, "*s <0 s *s <0 s *s <0 s *s <0 s *s <0 s *s <0 s", false, 8,
         "31 33 34 43 44 54 55 59 60 61|59 54 43 33 31"},
        {0, "*e <0 e *e <0 e *e <0 e *e <0 e", false, 0, "0 23 38 39 49 50|49 38 23 0"},
        {0, "\"the cat\" | black <3 \"old cat\"", false, 8, "0 4 23|23 4 0"},
        {1, "a <1 b <1 c <1 a", false, 1, "0|0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllMatches(texts[c.text], Rewrite(c.phrase), c.soundex, c.nearCount), c.matches)
            << c.text << ": " << c.phrase;
}

// A phrase whose tails all match often, and which fails in the end, took time
// exponential in its length: each tail is now tried at most once at each
// position and each element once at each position.
TEST(TextMatcher, AHostilePhraseCostsAtMostTheTextTimesItsTerms) {
    const char* words[] = {"these",  "terms",   "and",    "conditions", "are",     "for",
                           "copies", "sources", "notice", "the",        "license", "s"};
    std::string text;
    for (unsigned x = 1; text.size() < 35000;) {
        x = x * 1103515245u + 12345u;
        text += words[(x >> 16) % 12];
        text += (x >> 8) % 9 == 0 ? "\n" : " ";
    }
    for (const char* unit : {"*s <0 s", "*e <0 e"}) {
        const int k = 24;
        std::string phrase;
        for (int i = 0; i < k; ++i) phrase += std::string(unit) + " ";
        phrase = Rewrite(phrase);
        // The outline's search, line by line, with one matcher.
        const CTextMatcher m(text, kWords.chars);
        std::size_t lines = 0;
        for (std::size_t r = m.FindPhrase(0, phrase, false, 0, false); r != CTextMatcher::npos;) {
            ++lines;
            const std::size_t next = text.find('\n', r);
            r = next == std::string::npos ? CTextMatcher::npos
                                          : m.FindPhrase(next + 1, phrase, false, 0, false);
        }
        EXPECT_EQ(lines, unit[1] == 's' ? 574u : 0u) << unit;
        EXPECT_LE(m.GetWordsTried(), text.size() * 2 * k) << unit;
    }
}

}  // namespace
