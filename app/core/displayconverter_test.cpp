/*
 * Checks the display text that ConvertChunk makes, mostly through the fixture's Show, which is
 * given a file name and bytes; one group calls ConvertChunk directly on a bare CContentsCore with
 * a chosen wrap column, room and open-tag depth. The cases cover HTML tags and entities, RTF
 * control words, binary noise, two-byte text, DOS and line-end handling, and wrapping. They also
 * cover the places where copying a whole run at a time must stop so that the byte-by-byte steps
 * still act. A random pass checks that no input writes past the room it is given.
 */
#include <random>
#include <string>
#include <vector>

#include "contentstestfixture.h"

namespace {

using DisplayConverterTest = ContentsTest;

struct Case {
    const char* name;  // also the file name: ".htm" turns on HTML mode
    std::string bytes;
    std::string shown;
};

TEST_F(DisplayConverterTest, HtmlMarkupHiddenAndEntitiesDecoded) {
    // '<P>' and '<br>' become line breaks, but the '<br>' test compares its third byte with 'r'
    // alone, so '<BR>' is an ordinary hidden tag and c and d join. A lone '<' opens a tag and
    // hides everything up to the next '>'. A '<' inside a tag adds a level, so the '<p>' in the
    // title needs its own '>' before '</a>' is reached. The line break after '<ul>' goes because
    // nothing was shown since the last tag.
    const Case cases[] = {
        {"p.htm", "a<P>b<br>c<BR>d", "a\nb\ncd"},
        {"pair.html", "<b>word</b>", "word"},
        {"lone.htm", "a < b c > d", "a  d"},
        {"names.htm", "caf&eacute; &Eacute;t&eacute; &lt;x&gt; &nbsp;y",
         "caf\xE9 \xC9t\xE9 <x>  y"},
        {"numbers.htm", "&#65;&#x41;&#x62; &#8217;q &#321;z", "AAb \x92q  z"},
        {"amp.htm", "AT&T and & so &amp; on", "AT&T and & so & on"},
        {"inside.htm", "<a title=\"&eacute;<p>\">x</a>", "x"},
        {"lines.htm", "<ul>\r\n<li>one\r\n<li>two\r\n</ul>", "one\ntwo\n"},
        {"shown.txt", "a<P>b &amp; c", "a<P>b &amp; c"},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(c.name, c.bytes, 1), c.shown) << c.name;
}

TEST_F(DisplayConverterTest, RtfControlWordsDropped) {
    const Case cases[] = {
        {"par.rtf", "{\\rtf1 a\\par b}", " a\nb"},
        {"pard.rtf", "{\\rtf1 a\\pard b}", " a\nb"},
        {"bold.rtf", "{\\rtf1{\\b bold} text}", "bold text"},
        {"blank.rtf", "{\\rtf1 \\b x\\fs24 y}", " x y"},
        {"lines.rtf", "{\\rtf1 a\r\nb\nc}", " ab\nc"},
        {"fonts.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}x}", " Arial;x"},
        {"dest.rtf", "{\\rtf1{\\*\\generator W;}z}", "*W;z"},
        {"slash.rtf", "{\\rtf1 a\\\\b}", " a\\b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(c.name, c.bytes), c.shown) << c.name;
}

TEST_F(DisplayConverterTest, BinaryRunsAndWideText) {
    // Control bytes among the first 24 make these chunks not plain, so the lone x between \x01 and
    // \x02 is dropped as noise. Four bytes of 0x80 or above in a row outside a word are taken back
    // once a lower byte follows; three stay. The NUL after each letter of the wide text is
    // skipped. A control byte that ends a run adds one blank, hence the blank after def.
    const Case cases[] = {
        {"runs.bin", std::string("\x01\x02hello world\x01x\x02\x03more text", 26),
         "hello world more text"},
        {"high.bin",
         std::string("\x01\xA1\xA2\xA3\xA4"
                     "def\x01",
                     9),
         "def "},
        {"few.bin",
         std::string("\x01\xA1\xA2\xA3"
                     "def\x01",
                     8),
         "\xA1\xA2\xA3"
         "def "},
        {"wide.txt", std::string("W\0o\0r\0d\0", 8), "Word"},
        {"empty.txt", "", ""},
        {"dos.txt", "line one\r\nline two\rthree\n", "line one\nline two\nthree\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(c.name, c.bytes), c.shown) << c.name;
}

TEST_F(DisplayConverterTest, DosAndUtf8Text) {
    const std::string ascii = "abcdefghijklmnopqrstuvwx ";  // a plain chunk: 24 ASCII bytes first
    // 0x82 comes out as 0xE9 only in the call whose last argument is true; the UTF-8 case expects
    // each two-byte sequence as a single byte.
    EXPECT_EQ(Show("dos.txt", ascii + "caf\x82", 1, true), ascii + "caf\xE9");
    EXPECT_EQ(Show("notdos.txt", ascii + "caf\x82", 1, false), ascii + "caf\x82");
    EXPECT_EQ(Show("utf8.txt",
                   "caf\xC3\xA9 Stra\xC3\x9F"
                   "e M\xC3\xBCller",
                   1),
              "caf\xE9 Stra\xDF"
              "e M\xFCller");
}

TEST_F(DisplayConverterTest, WrapsAfterTheBlankPastTheColumn) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "ab ";
    // The expected index fits a wrap column of 80: 26 words bring the column to 78 and the 27th to
    // 80, which is not past it. The blank after that word makes 81, so the break lands at index
    // 81.
    const std::string text = Show("wrap.txt", words);
    EXPECT_EQ(text.find('\n'), 81u) << "27 words and their blanks, then the break";

    // Past the column, a word's own bytes never break the line, because run is not zero; only a
    // blank does, and the break comes after that blank.
    const std::string longWord(200, 'x');
    // The word is not broken; the blank after it is where the line breaks.
    EXPECT_EQ(Show("long.txt", longWord + " y"), longWord + " \ny");
}

// Runs of word bytes, blanks and punctuation, and the insides of tags, are
// copied or skipped a run at a time: every step the byte-by-byte conversion
// takes inside such a run must still happen there.
TEST_F(DisplayConverterTest, RunsEndWhereTheStepsWouldActInside) {
    struct Chunk {
        const char* name;
        std::string bytes;
        bool html;
        int wrap;
        // Passed as ConvertChunk's room: at most room - 1 characters are written, and the last
        // place holds the terminating zero.
        std::size_t room;
        int depth;  // tags open before the chunk
        std::string shown;
    };
    // With wrap 6, the blank after "fg" (column 9) breaks the line, and "hijkl mn" fits because
    // its blank reaches only column 6. Room 8 keeps seven characters. On this bare core, &eacute;
    // comes out as a blank. The NUL-and-0x80 chunk is 30 bytes, which takes in the literal's
    // closing NUL; after '>' that NUL is not skipped and ends "it" with a blank.
    const Chunk chunks[] = {
        {"blank past the wrap column", "abcde fg hijkl mn", false, 6, 100, 0,
         "abcde fg \nhijkl mn"},
        {"tab past the wrap column", "abcdefgh\tij", false, 6, 100, 0, "abcdefgh\t\nij"},
        {"room ends in a run", "abcdefghijkl", false, 80, 8, 0, "abcdefg"},
        {"two bytes a character", std::string("W\0o\0r\0d\0 x", 10), false, 80, 100, 0, "Word x"},
        {"two bytes after a line", std::string("line\nab\0c", 10), false, 80, 100, 0, "line\nabc"},
        {"0x80 in a word",
         "ab\x80"
         "cd ef",
         false, 80, 100, 0, "ab cd ef"},
        {"loose punctuation", "a , ; b\n-- c", false, 80, 100, 0, "a , ; b\n-- c"},
        {"entity and tags in words", "caf&eacute;s and <b>bold</b>", true, 80, 100, 0,
         "caf s and bold"},
        {"NUL and 0x80 inside a tag", std::string("a title=\"x\0y\x80z\">text<i>it</i>", 30), true,
         80, 100, 1, "textit "},
        {"blank before a tag's end", "ab<i>x</i><b \x80>\n\n  c<u >\n d", true, 80, 100, 0,
         "abxc\n d"},
        {"blank inside a tag's end", "ab<i>x</i><b >\n  c", true, 80, 100, 0, "abxc"},
        {"lone character between others", std::string("\x01x\x02 words here", 15), false, 80, 100,
         0, " words here"},
    };
    CContentsCore core;
    for (const Chunk& c : chunks) {
        core.SetWordWrap(c.wrap);
        std::string bytes = c.bytes;
        std::vector<char> out(c.room + 1);
        int depth = c.depth;
        const std::size_t n =
            core.ConvertChunk(bytes.data(), bytes.size(), out.data(), c.room, &depth, c.html);
        EXPECT_EQ(std::string(out.data(), n), c.shown) << c.name;
        // Each chunk closes every tag it opens, including the one already open before it.
        EXPECT_EQ(depth, 0) << c.name;
    }
}

// Random bytes, with the markers that start entities, tags and control words
// thrown in, never write beyond the room they are given.
TEST_F(DisplayConverterTest, HostileBytesStayInsideTheRoom) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    const std::string markers[] = {"{\\rtf", "\\par", "\\q", "&#", "&amp;",
                                   "<P>",    "<br>",  "<",   ">",  std::string(1, '\0'),
                                   "\r\n",   "\\"};
    CContentsCore core;
    core.SetWordWrap(3);
    for (int round = 0; round < 300; ++round) {
        // Odd rounds start with the RTF header, so the RTF steps also meet the markers.
        std::string bytes = round % 2 ? "{\\rtf1" : "";
        const int pieces = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < pieces; ++i) {
            if (random() % 3 == 0)
                bytes += markers[random() % std::size(markers)];
            else
                bytes += static_cast<char>(random() % 256);
        }
        const std::size_t room = 1 + random() % 64;
        // The sixteen '#' guard bytes past the room show any write beyond it.
        std::vector<char> out(room + 16, '#');
        int depth = 0;
        const std::size_t n =
            core.ConvertChunk(bytes.data(), bytes.size(), out.data(), room, &depth);
        ASSERT_LT(n, room) << "round " << round;
        EXPECT_EQ(out[n], 0) << "round " << round;
        for (std::size_t i = room; i < out.size(); ++i) ASSERT_EQ(out[i], '#') << "round " << round;
    }
    // The same through the loader in HTML mode, with the smallest buffer.
    for (int round = 0; round < 20; ++round) {
        std::string bytes;
        for (int i = 0; i < 2000; ++i) bytes += static_cast<char>(random() % 256);
        CContentsCore html;
        ASSERT_TRUE(html.LoadFile(Write("r.htm", bytes), false, 1));
        EXPECT_LE(html.GetTextLength(), 500u);
    }
}

}  // namespace
