/*
 * Checks that a text fed to CPartedCheck in parts of any size gets the same answer as
 * CTextMatcher::EvaluatePhrase over the whole text, and that WordsKept refuses phrases it cannot
 * bound. Texts builds fixed edge cases plus forty seeded random texts from a small vocabulary.
 * CheckInParts drives one check through Room and Add, part by part. The main test crosses two word
 * tables, every text, each phrase, two near counts and five partings, and needs a finite WordsKept
 * before each comparison.
 */
#include "partedcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "index/lowercase.h"
#include "matcherwordtable.h"
#include "textmatcher.h"

namespace {

using WordTable = MatcherWordTable;

// Texts whose words stand close together, in both cases, inside longer
// words, as one-letter words, across lines and far apart.
std::vector<std::string> Texts() {
    std::vector<std::string> texts = {
        "",
        "black cat",
        "Black CAT sat on a mat.\nthe cat-black dog",
        "a cat x a b a c",
        std::string("nothing here") + '\0' + " black cat after the end",
        "black\n\ncat; memory barrier, memory-barrier, MEMORY  barriers",
        // Far apart in bytes, close in words.
        "black" + std::string(3000, '.') + "cat " + std::string(5000, '-') + " mat",
        // A word longer than any part.
        std::string(2000, 'x') + " black cat " + std::string(2000, 'y'),
    };
    const char* vocabulary[] = {"the", "black", "Black", "cat",    "CAT",     "cats",
                                "sat", "on",    "a",     "mat",    "x",       "dog",
                                "b",   "c",     "white", "memory", "barrier", "Memory"};
    const char* separators[] = {" ", " ", "  ", "\n", ", ", ". ", " - ", "\t", "-", "\r\n"};
    // A fixed seed makes the random texts, and any failure they expose, repeat from run to run.
    std::mt19937 random(34);
    for (int t = 0; t < 40; ++t) {
        std::string text;
        // 20 + random() % 400 gives between 20 and 419 words.
        const int words = 20 + static_cast<int>(random() % 400);
        for (int w = 0; w < words; ++w) {
            text += vocabulary[random() % std::size(vocabulary)];
            text += separators[random() % std::size(separators)];
        }
        texts.push_back(text);
    }
    return texts;
}

// The check over text given in parts of sizes taken in turn from sizes.
bool CheckInParts(const std::string& text, const std::string& phrase, const BYTE* chars,
                  int nearCount, std::size_t kept, const std::vector<std::size_t>& sizes) {
    // Each call gets its own window and check, so no found groups or anchors carry over from one
    // text or parting to the next.
    CTextWindow window;
    CPartedCheck check(window, phrase, false, chars, nearCount, kept);
    std::size_t at = 0;
    // k cycles through sizes: with {3, 1, 7} the parts are 3, 1, 7, 3, 1, ... bytes, and the last
    // part is cut to what is left.
    for (std::size_t k = 0; at < text.size(); ++k) {
        const std::size_t n = std::min(sizes[k % sizes.size()], text.size() - at);
        std::memcpy(check.Room(n), text.data() + at, n);
        at += n;
        // Once Add returns true the answer is final. Ended without a match means a NUL cut the
        // text short, so the bytes after it are never given.
        if (check.Add(n, at == text.size())) return true;
        if (check.Ended()) return false;
    }
    // Reached only for the empty text, whose loop never runs: Add(0, true) still answers over
    // nothing.
    return check.Add(0, true);
}

// Given in parts of any size, even of a byte (a word, a CR LF or a chain cut
// anywhere), a text gets the answers the matcher gives over the whole text.
TEST(PartedCheck, AnswersAsTheMatcherOverTheWholeText) {
    const char* phrases[] = {
        "\"black cat\"",
        "\"the black cat\"",
        "black <2 cat",
        "cat >2 black",
        "cat :3 mat",
        "\"a b\"",
        "\"bl* cat\"",
        "b* <1 cat",
        "\"black cat\" | mat",
        "\"black cat\" \"sat on\"",
        "\"memory barrier\"",
        "\"on a mat\" ^dog",
        "(\"black cat\" | \"white dog\")",
        "black <3 cat <2 mat",
        "\"cat\" & \"dog\"",
        "\"zebra cat\" | \"black cat\"",
        "\"dog\" & \"black cat\"",
        "\"black cat\" & \"cat mat\"",
        "dog <19 white",
        "\"xx black\"",
    };
    const WordTable tables[] = {WordTable(), WordTable("-")};
    // {1} cuts every word and every CR LF at each byte; {4096} holds all but the longest texts in
    // one part.
    const std::vector<std::vector<std::size_t>> partings = {{1}, {3, 1, 7}, {16}, {61, 5}, {4096}};
    int matched = 0;
    int failed = 0;
    for (const WordTable& table : tables) {
        for (const std::string& text : Texts()) {
            for (const char* typed : phrases) {
                // WordsKept and both checks are given the same lowered, rewritten phrase.
                std::string phrase = LowerCaseCopy(typed);
                CTextMatcher::RewritePhrase(phrase, table.chars);
                for (int nearCount : {8, 1}) {
                    const std::size_t kept =
                        CPartedCheck::WordsKept(phrase, false, table.chars, nearCount);
                    // Every phrase here has bounded chains, so npos would leave the parted answer
                    // untested for it.
                    ASSERT_NE(kept, CPartedCheck::npos) << typed;
                    const bool whole = CTextMatcher(text, table.chars, nearCount)
                                           .EvaluatePhrase(true, phrase, false);
                    for (const auto& sizes : partings)
                        ASSERT_EQ(CheckInParts(text, phrase, table.chars, nearCount, kept, sizes),
                                  whole)
                            << "phrase " << typed << " near " << nearCount << " parts of "
                            << sizes[0] << " text:\n"
                            << text;
                    (whole ? matched : failed) += 1;
                }
            }
        }
    }
    // Both counts must pass 300, so the comparison covers texts that match and texts that fail,
    // not mostly one answer.
    EXPECT_GT(matched, 300);
    EXPECT_GT(failed, 300);
}

// Phrases a part's kept words cannot cover go to the check over the whole text.
TEST(PartedCheck, RefusesChainsWithoutABound) {
    const WordTable table;
    // <0 gives a chain no bound, one unbounded alternative refuses the whole phrase, soundex is
    // refused, and <100000 would keep more words than kMostWordsKept allows.
    struct Case {
        const char* typed;
        bool soundex;
    } cases[] = {{"black <0 cat", false},
                 {"\"black cat\" | cat <0 dog", false},
                 {"\"black cat\"", true},
                 {"black <100000 cat", false}};
    for (const Case& c : cases) {
        std::string phrase = c.typed;
        CTextMatcher::RewritePhrase(phrase, table.chars);
        EXPECT_EQ(CPartedCheck::WordsKept(phrase, c.soundex, table.chars, 8), CPartedCheck::npos)
            << c.typed;
    }
    // A bounded chain is the control case: it shows WordsKept does not refuse every phrase.
    std::string bounded = "black <3 cat";
    CTextMatcher::RewritePhrase(bounded, table.chars);
    EXPECT_NE(CPartedCheck::WordsKept(bounded, false, table.chars, 8), CPartedCheck::npos);
}

}  // namespace
