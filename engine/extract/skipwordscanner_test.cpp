/*
 * Checks that CSkipWordScanner, fed through a CChunkReader from memory, gives the same skip words
 * whatever the read size.
 */
#include "extract/skipwordscanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/wordtesting.h"

namespace {

using V = std::vector<std::string>;

V SkipWords(const std::string& list, std::size_t step) {
    wordtesting::Tables tables;
    wordtesting::MemorySource source(list, step);
    CChunkReader reader(true);
    CSkipWordScanner scanner;
    V words;
    auto sink = [&](const char* w) { words.emplace_back(w); };
    std::string carry;
    while (reader.Next(source, carry))
        scanner.ScanChunk(reader.Data(), reader.Length(), tables.start.data(), tables.inner.data(),
                          sink, carry);
    // Without this call a list's unterminated last word would be lost. "the\nof" gives only "the",
    // because "of" is shorter than kMinLastWord, while "a\nthe" keeps "the".
    scanner.EndFile(carry, sink);
    return words;
}

TEST(SkipWordScanner, WordsOfAList) {
    struct Case {
        const char* name;
        std::string list;
        V words;
    } cases[] = {
        {"separators", "The, AND\r\nor\tof", {"the", "and", "or"}},
        {"two letters last, no line end", "the\nof", {"the"}},
        {"two letters last with a line end", "the\nof\n", {"the", "of"}},
        {"any length",
         "a\nsupercalifragilisticexpialidocious\n",
         {"a", "supercalifragilisticexpialidocious"}},
        {"three letters last", "a\nthe", {"a", "the"}},
        {"utf-8 list", "f\xC3\xBCr und\n", {"f", "r", "und"}},
    };
    // Reads of 1 and 3 bytes cut words at many positions, so the carry must rebuild each word. A
    // one-letter word counts when a separator ends it. No table holds the bytes above 0x7F, so
    // they split "f" from "r".
    for (const Case& c : cases)
        for (std::size_t step : {std::size_t{1}, std::size_t{3}, CChunkReader::kBufferSize})
            EXPECT_EQ(SkipWords(c.list, step), c.words) << c.name << ", reads of " << step;
}

}  // namespace
