/*
 * Checks that CAnchoredMatcher answers as CTextMatcher does for each phrase, text, word table,
 * near count and sound-alike setting, so any gain of the anchored search costs no difference in
 * results. Texts() gives hand-picked texts, one longer than the anchor's sample, and random texts
 * from a fixed seed, so a failure repeats on every run. Each phrase is lower-cased and rewritten
 * as a search would before both matchers evaluate it.
 */
#include "anchoredmatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "index/lowercase.h"
#include "matcherwordtable.h"

namespace {

using WordTable = MatcherWordTable;

// Texts in which the table's words stand close together, in both cases,
// inside longer words, as one-letter words and across lines.
std::vector<std::string> Texts() {
    // The empty text gives a scan with no place at all, and the text cut by a NUL holds the
    // chain's words only after it, where neither matcher may find them.
    std::vector<std::string> texts = {
        "",
        "black cat",
        "the black old cat",
        "Black CAT sat on a mat.\nthe cat-black dog",
        "bobcat black cats black\ncat",
        "a cat x a b a c",
        std::string("nothing here") + '\0' + " black cat after the end",
        "black\n\ncat; memory barrier, memory-barrier, MEMORY  barriers",
        "\xC9t\xC9 black \xE9t\xE9 cat",
    };
    const char* vocabulary[] = {"the",    "black",   "Black",  "cat",    "CAT",    "cats", "bobcat",
                                "sat",    "on",      "a",      "mat",    "x",      "dog",  "white",
                                "memory", "barrier", "Memory", "robert", "rupert", "b",    "c"};
    const char* separators[] = {" ", " ", " ", "  ", "\n", ", ", ". ", " - ", "\t", "-"};
    // Longer than the beginning over which the anchor is chosen, with the
    // chains' words only after it.
    std::string late;
    while (late.size() < 270 * 1024) late += "dog white sat on a mat\n";
    // Here the anchor's count over the first 256 KiB is 0 while the text goes on, so the early
    // false of FindGroup must not be taken: it needs the sample to cover the whole text.
    texts.push_back(late + "the black cat, memory barrier: a x b");
    // A fixed seed keeps the 40 random texts the same from run to run.
    std::mt19937 random(27);
    for (int t = 0; t < 40; ++t) {
        std::string text;
        // Between 20 and 419 words, drawn from a vocabulary full of the phrases' words so that
        // chains often match.
        const int words = 20 + static_cast<int>(random() % 400);
        for (int w = 0; w < words; ++w) {
            text += vocabulary[random() % std::size(vocabulary)];
            text += separators[random() % std::size(separators)];
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(AnchoredMatcher, AnswersAsThePlainMatcherForEveryPhraseAndText) {
    // Bounded chains take the anchored path; wildcard-only, unbounded (<0), sound-alike and
    // combined groups go to the plain matcher, and absent words test the early end.
    const char* phrases[] = {
        "\"black cat\"",
        "\"the black cat\"",
        "\"Black Cat\"",
        "black <2 cat",
        "black < cat",
        "black <0 cat",
        "black <1 cat",
        "cat >2 black",
        "cat :3 mat",
        "cat: dog",
        "\"a cat\"",
        "\"x a\"",
        "\"a b\"",
        "\"bl* cat\"",
        "\"black c?t\"",
        "b* <1 cat",
        "black <1 ca*",
        "\"cat cat\"",
        "\"black cat\" | mat",
        "\"black cat\" \"sat on\"",
        "\"memory barrier\"",
        "\"memory-barrier\"",
        "\"on a mat\" ^dog",
        "(\"black cat\" | \"white dog\")",
        "black <3 cat <2 mat",
        "\"sat\"",
        "\"bobcat\"",
        "\"black cat.\"",
        "\"robert cat\"",
        "\"the cat sat on a mat\"",
        "dog <19 white",
        "\"cat\" & \"dog\"",
        "\"\xE9t\xE9 cat\"",
        "\"zebra cat\"",
        "cat <5 zebra",
        "*a* <1 cat",
    };
    // The phrases and texts with hyphens run under both tables.
    const WordTable tables[] = {WordTable(), WordTable("-")};
    int matched = 0;
    int failed = 0;
    for (const WordTable& table : tables) {
        for (const std::string& text : Texts()) {
            for (const char* typed : phrases) {
                // The anchored scan compares folded text bytes with the word's bytes as given, so
                // the phrase must be lower-case already.
                std::string phrase = LowerCaseCopy(typed);
                CTextMatcher::RewritePhrase(phrase, table.chars);
                // A link typed without digits takes the near count, and 0 leaves it without a
                // bound: "black < cat" is bounded at 8 and 1, unbounded at 0.
                for (int nearCount : {8, 1, 0}) {
                    for (bool soundex : {false, true}) {
                        const bool plain = CTextMatcher(text, table.chars, nearCount)
                                               .EvaluatePhrase(true, phrase, soundex);
                        const bool anchored = CAnchoredMatcher(text, table.chars, nearCount)
                                                  .EvaluatePhrase(true, phrase, soundex);
                        // The message names every input, so a failure can be rerun by hand.
                        ASSERT_EQ(anchored, plain)
                            << "phrase " << typed << " rewritten " << phrase << " near "
                            << nearCount << " soundex " << soundex << " text:\n"
                            << text;
                        (plain ? matched : failed) += 1;
                    }
                }
            }
        }
    }
    // Both answers are common, so the table shows a difference either way.
    EXPECT_GT(matched, 1000);
    // Both counts above 1000 show that the cases test both answers rather than one.
    EXPECT_GT(failed, 1000);
}

}  // namespace
