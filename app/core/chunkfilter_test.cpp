#include "chunkfilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matcherwordtable.h"
#include "textmatcher.h"

namespace {

// The chunks kept of texts given chunk by chunk, "1" for kept.
std::string Kept(const char* phrase, const std::vector<std::string>& chunks, bool html = true,
                 bool entityLetters = false, bool undecoded = false) {
    const MatcherWordTable table;
    std::string rewritten = phrase;
    CTextMatcher::RewritePhrase(rewritten, table.chars);
    CChunkFilter filter(rewritten, false, table.chars, 8, html, entityLetters);
    EXPECT_TRUE(filter.Usable()) << phrase;
    for (const std::string& chunk : chunks) filter.Add(chunk.data(), chunk.size(), undecoded);
    std::string kept;
    for (const bool k : filter.Kept()) kept += k ? '1' : '0';
    return kept;
}

}  // namespace

// A chunk is kept where a word of each chain may stand once converted; of a
// chain's words, the one kept in the fewest chunks decides.
TEST(ChunkFilter, KeepsTheChunksWhereAWordMayStandOnceConverted) {
    const std::string none = "<p>filler words</p>\n";
    struct Case {
        const char* name;
        const char* phrase;
        std::vector<std::string> chunks;
        bool html;
        const char* kept;
        bool undecoded = false;  // the chunks are UTF-8 before decoding
    };
    const Case cases[] = {
        {"the rarer word decides",
         "zebra <1 yak",
         {"zebra", none, "zebra yak", "ZEBRA", none},
         true,
         "00100"},
        // Each chunk ends in a line end: the chunks of a text are one text,
        // and a word at a chunk's end goes on in the next.
        {"in either case, as a whole word",
         "\"zebra\"",
         {none, "the ZEBRA.\n", "the ZEBRAS\n", "2zebra\n", none},
         true,
         "01000"},
        {"a word next to the other of a phrase",
         "\"memory barrier\"",
         {"memory barrier\n", "a write barrier\n", "memory</span> <span class=\"pre\">barrier\n",
          "memory&nbsp;barrier\n", "memory &amp; barrier\n", "nbsp barrier\n",
          "memory bx barrier\n", "mem<b>ory</b> barrier\n"},
         true,
         "10111001"},
        {"after the other word",
         "\"zebra yak\"",
         {"zebra cow yak\n", "zebra <i>yak</i>\n", "zebra\n yakety\n", "zebra yaks\n"},
         true,
         "0100"},
        {"only where it shows",
         "\"memory barrier\"",
         {"<a href=\"memory-barrier.html\">x</a>\n", "<a title=\"memory\">x</a> barrier\n",
          "memory <a title=\"x y\">barrier</a>\n"},
         true,
         "001"},
        {"a lone letter that may be dropped as noise",
         "\"memory barrier\"",
         {"\x01\x02 memory q barrier\n", "plain text memory q barrier\n"},
         true,
         "10"},
        {"an entity that may be a letter",
         "\"memory barrier\"",
         {"memor&#121; barrier\n", "memory &#120; barrier\n", "memory &#32; barrier\n"},
         true,
         "111"},
        // None of the entities' letters is one of the word that decides.
        {"a neighbour made of entities",
         "\"zebra mint\"",
         {"mint mint zebra\n", "zebra &#109;&#105;&#110;&#116; lorem\n", "zebra lorem\n"},
         true,
         "110"},
        {"no neighbour to look for",
         "memory <2 barrier",
         {"memory: a write barrier\n", "memory: write barriers\n"},
         true,
         "10"},
        {"outside HTML",
         "\"memory barrier\"",
         {"memory <b>barrier\n", "write <b>barrier\n"},
         false,
         "00"},
        {"markup inside the word", "\"zebra\"", {none, "zeb<i>ra</i>", none}, true, "010"},
        {"markup and blanks", "\"zebra\"", {none, "ze</b>\n <i>bra", none}, true, "010"},
        {"markup across a chunk's end", "\"zebra\"", {"a zeb</", "b>ra", none}, true, "100"},
        {"pieces across a chunk's start", "\"zebra\"", {"a ze", "b<b>ra", none}, true, "110"},
        {"markup between pieces that make no such word",
         "\"zebra\"",
         {"ze<b>bras</b>", "z</p>\n<p>ebras</p>", "zebr<i>y</i>", "the eb<i>ra</i> x"},
         true,
         "0000"},
        {"markup outside HTML", "\"zebra\"", {"zeb<i>ra</i>"}, false, "0"},
        {"a numeric entity that is a letter of the word",
         "\"zebra\"",
         {none, "&#122;ebra", none, "&#121;&#107;"},
         true,
         "1100"},
        {"a named one that may be a letter", "\"zebra\"", {none, "&foo; zeal"}, true, "11"},
        {"a NUL", "\"zebra\"", {none, none, std::string("ze\0ra", 5)}, true, "011"},
        {"RTF", "\"zebra\"", {none, "{\\rtf1 z\\b ebra}"}, false, "11"},
        {"each group its own word",
         "\"zebra yak\" \"black cat\"",
         {"zebra", "cat", "zebra", "yak", "black cat"},
         true,
         "00011"},
        // Undecoded, a byte above 0x7F is no letter of the word: a broken
        // sequence before a piece decodes to a blank.
        {"a broken sequence before a piece",
         "\"zebra\"",
         {none, "\xC3zeb<i>ra</i>", none},
         true,
         "010",
         true},
        {"a zero-width space inside the word",
         "\"zebra\"",
         {none, none, "zeb\xEF\xBB\xBFra"},
         true,
         "011",
         true},
        {"a zero-width space at a chunk's start",
         "\"zebra\"",
         {none, "the zeb", "\xEF\xBB\xBFra"},
         true,
         "011",
         true},
        {"a byte-order mark at the start", "\"zebra\"", {"\xEF\xBB\xBFlorem", none}, true, "00", true},
    };
    for (const Case& c : cases) {
        const bool entityLetters = std::string(c.name) == "a named one that may be a letter";
        EXPECT_EQ(Kept(c.phrase, c.chunks, c.html, entityLetters, c.undecoded), c.kept) << c.name;
    }
}

// A text of one chunk holds a match only where it holds every word of the
// group, each as it may stand once converted; in a text of more chunks a
// match may reach across two of them, and the one word decides.
TEST(ChunkFilter, ATextOfOneChunkHoldsEveryWordOfAGroup) {
    const char* phrase = "\"read the documentation\"";
    // The first words are there more often than "read": it decides.
    const std::string before = "lorem documentation, ipsum documentation: ";
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        const char* kept;
    } const cases[] = {
        {"every word", {before + "read the documentation\n"}, "1"},
        {"not every word beside the others", {before + "read the manual\n"}, "0"},
        {"a word cut by markup", {before + "read the docu<i>mentation</i>\n"}, "1"},
        {"an entity for a letter", {before + "read the &#100;ocumentation\n"}, "1"},
        {"a match across two chunks", {"lorem ipsum read the\n", "documentation\n"}, "01"},
    };
    for (const Case& c : cases) EXPECT_EQ(Kept(phrase, c.chunks), c.kept) << c.name;
}

// A group without a plain ASCII word gives nothing to look for.
TEST(ChunkFilter, IsUnusableWithoutAPlainWordInEveryGroup) {
    const MatcherWordTable table;
    auto usable = [&](const char* phrase, bool soundex) {
        std::string rewritten = phrase;
        CTextMatcher::RewritePhrase(rewritten, table.chars);
        return CChunkFilter(rewritten, soundex, table.chars, 8, true, false).Usable();
    };
    for (const char* phrase : {"\"bla* cat*\" \"zebra yak\"", "\"caf\xE9 th\xE9\"", ""})
        EXPECT_FALSE(usable(phrase, false)) << phrase;
    EXPECT_FALSE(usable("\"zebra yak\"", true)) << "sound-alike";
    EXPECT_TRUE(usable("\"zebra yak\"", false));
}

