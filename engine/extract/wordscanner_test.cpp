/*
 * Drives CWordScanner through the wordtesting helpers. It checks the length options, binary data,
 * HTML references, RTF control words, UTF-8 and DOS text, and overlong runs, and checks that every
 * read size gives the words of the whole text.
 */
#include "extract/wordscanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/wordtesting.h"

namespace {

using wordtesting::Tables;
using wordtesting::Words;
using V = std::vector<std::string>;

// Turns each '~' into a NUL byte, because a NUL written into a literal would end the std::string
// built from it.
std::string Nul(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '~' ? '\0' : c;
    return out;
}

TEST(WordScanner, PlainTextUnderTheOptions) {
    struct Case {
        const char* name;
        std::string text;
        int numbers;
        DWORD minLen, maxLen;
        // maxLen 16 admits 17 characters, since Accepts allows one past the bound. With maxLen 0,
        // text has bound 100, so 101 a's pass, while 102 b's reach the run limit of 101 and are
        // dropped as overlong.
        V words;
    } cases[] = {
        {"defaults", "Hello, World! Hi", 0, 3, 16, {"hello", "world"}},
        {"17 accepted, 18 not",
         "abcdefghijklmnopq abcdefghijklmnopqr",
         0,
         3,
         16,
         {"abcdefghijklmnopq"}},
        {"min length", "ab abc abcd", 0, 4, 16, {"abcd"}},
        {"max 0 text",
         std::string(101, 'a') + " " + std::string(102, 'b'),
         0,
         3,
         0,
         {std::string(101, 'a')}},
        {"no numbers", "abc123def 42nd", 0, 3, 16, {"abc", "def"}},
        {"numbers inside", "abc123def 42nd", 1, 3, 16, {"abc123def"}},
        {"numbers anywhere", "abc123def 42nd 1999", 2, 3, 16, {"abc123def", "42nd", "1999"}},
        {"underscore", "_init_ foo_bar", 0, 3, 16, {"_init_", "foo_bar"}},
        {"lower case", "\xC0\xC1\xC9\xDE\xDF QUIET", 0, 3, 16, {"\xC0\xE1\xE9\xFE\xDF", "quiet"}},
        {"16-bit text", Nul("h~e~l~l~o~ ~w~o~r~l~d~"), 0, 3, 16, {"hello", "world"}},
        {"two NULs end a word", Nul("abc~~def"), 0, 3, 16, {"abc", "def"}},
        {"last word without separator", "one two three", 0, 3, 16, {"one", "two", "three"}},
    };
    for (const Case& c : cases) {
        // Digits: with numbers 1 they are inner only, so "42nd" leaves "nd", which is too short.
        // With 2 they start words, so "1999" counts. One NUL inside a word is passed over; a
        // second one ends the word.
        Tables tables(c.numbers, "\xC0\xC1\xC9\xDE\xDF\xE1\xE9\xFE");
        EXPECT_EQ(Words(c.text, tables.Rules(c.minLen, c.maxLen)), c.words) << c.name;
    }
}

TEST(WordScanner, BinaryData) {
    Tables tables;
    struct Case {
        const char* name;
        std::string data;
        DWORD maxLen;
        // 0x01 is no text byte, so the chunk is binary. "hello" sits between 0x01 and 0x02 and is
        // dropped, while "world" ends at a blank and stays. 0x7F is a text byte and no control, so
        // that "hello" has no control before it. Twelve 0xFF bytes, matching kJudgedBytes, give
        // bound 20.
        V words;
    } cases[] = {
        {"controls on both sides", "\x01\x01\x01hello\x02 world ", 16, {"world"}},
        {"ended by a blank", "\x01\x01\x01hello world ", 16, {"hello", "world"}},
        {"control only after",
         "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F hello\x02",
         16,
         {"hello"}},
        {"max 0 binary 21",
         std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF ") + std::string(21, 'a') +
             " " + std::string(22, 'b') + " ",
         0,
         {std::string(21, 'a')}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Words(c.data, tables.Rules(3, c.maxLen)), c.words) << c.name;
}

TEST(WordScanner, HtmlReferences) {
    Tables tables(0, "\xE9\xC9\xDF\x80\x96");
    struct Case {
        const char* name;
        std::string html;
        // A reference's byte is classed like a file byte, so 0xE9 continues "caf". A '&' that
        // starts no reference is a separator, leaving "AT" and "T" too short.
        V words;
    } cases[] = {
        {"named", "caf&eacute; au lait", {"caf\xE9", "lait"}},
        {"named capital",
         "&Eacute;COLE",
         {"\xE9"
          "cole"}},
        {"decimal",
         "caf&#233; Stra&#223;e",
         {"caf\xE9",
          "stra\xDF"
          "e"}},
        {"hex", "&#x41;&#X42;C d&#xe9;j&#xE0;", {"abc", "d\xE9j"}},
        {"above 255 through 1252",
         "&#8364;uro en&#8211;dash",
         {"\x80uro",
          "en\x96"
          "dash"}},
        {"above 255 without a form", "ab&#20013;cd abc&#99999999999999999999;def", {"abc", "def"}},
        {"unknown name is a blank", "foo&nbsp;bar", {"foo", "bar"}},
        {"bare ampersand", "AT&T and Johnson&Johnson", {"and", "johnson", "johnson"}},
        {"ampersand before blank", "salt & pepper; more", {"salt", "pepper", "more"}},
        {"no semicolon", "fish&chips and more;", {"fish", "chips", "and", "more"}},
        {"empty numeric", "abc&#;def &#x;ghi", {"abc", "def", "ghi"}},
        {"name too long", "caf&" + std::string(32, 'e') + ";", {"caf"}},
        {"longest name", "abc&" + std::string(31, 'a') + ";def", {"abc", "def"}},
        {"tags are text", "<p class=\"intro\">Text&lt;b&gt;</p>", {"class", "intro", "text"}},
        {"ampersand at the end", "tom&", {"tom"}},
        {"cut reference at the end", "tom&jer", {"tom", "jer"}},
    };
    // A 32-letter name is not read as a reference, so its 32 letters form a run over the bound of
    // 17. With 31 letters, the unknown name gives a blank between "abc" and "def". In "tom&jer"
    // the cut reference becomes a plain '&' at EndFile.
    for (const Case& c : cases) EXPECT_EQ(Words(c.html, tables.Rules(), true), c.words) << c.name;
    // Not an HTML file: references are plain text.
    EXPECT_EQ(Words("caf&eacute;", tables.Rules()), (V{"caf", "eacute"}));
}

TEST(WordScanner, RtfControlWords) {
    Tables tables(0, "\xE9");
    struct Case {
        const char* name;
        std::string rtf;
        // Control words are skipped without ending the word in progress, and a blank right after
        // the letters is taken as the delimiter. So "hel\par lo" gives "hello". A CR is dropped
        // together with the byte after it.
        V words;
    } cases[] = {
        {"control words and arguments",
         "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Times;}}\\fs24 Plain words\\par }",
         {"times", "plain", "words"}},
        {"word across a control word", "{\\rtf1 hel\\par lo world}", {"hello", "world"}},
        {"word across CR LF", "{\\rtf1 hel\r\nlo world}", {"hello", "world"}},
        {"escaped backslash", "{\\rtf1 back\\\\slash}", {"backslash"}},
        {"escaped brace", "{\\rtf1 one\\{two}", {"one", "two"}},
        {"negative argument", "{\\rtf1\\li-720 indented}", {"indented"}},
    };
    // In the last check the file starts with a blank, so it is not RTF: backslashes separate
    // words, the digit 1 is in no table, and "lo" is too short.
    for (const Case& c : cases) EXPECT_EQ(Words(c.rtf, tables.Rules()), c.words) << c.name;
    // Only a file that begins with the RTF mark is RTF.
    EXPECT_EQ(Words(" {\\rtf1 hel\\par lo}", tables.Rules()), (V{"rtf", "hel", "par"}));
}

// A word cut by the end of a read is found once, whole: every read size gives
// the words of the whole text.
TEST(WordScanner, ChunkBoundariesDoNotMatter) {
    Tables tables(1, "\xE9");
    struct Case {
        const char* name;
        std::string data;
        bool html;
    } cases[] = {
        {"text", "alpha beta\tgamma\r\ndelta epsilon42 zeta " + std::string(30, 'x') + " eta",
         false},
        {"html", "<b>caf&eacute;</b> AT&amp;T &#x41;&#66;C fish&chips eta&", true},
        {"rtf", "{\\rtf1\\ansi hel\\par lo wor\r\nld \\\\back\\{brace}\\fs-24 end}", false},
        {"binary",
         "\x01\x01hello\x02 world\x01"
         "abcdef\x02 tail\x03\x04"
         "more\x05 end",
         false},
        {"16-bit", Nul("h~e~l~l~o~ ~a~b~c~~d~e~f"), false},
        {"utf-8",
         "caf\xC3\xA9 Stra\xC3\x9F"
         "e M\xC3\xBCller \xE2\x82\xAC",
         false},
    };
    for (const Case& c : cases) {
        V whole = Words(c.data, tables.Rules(), c.html);
        ASSERT_FALSE(whole.empty()) << c.name;
        // A step of 1 alone cuts at every position, so a boundary falls inside each word,
        // reference, control word and multi-byte sequence.
        for (std::size_t step = 1; step < c.data.size(); ++step)
            EXPECT_EQ(Words(c.data, tables.Rules(), c.html, step), whole)
                << c.name << ", reads of " << step;
    }
}

TEST(WordScanner, Utf8TextIsDecoded) {
    Tables tables(0, "\xE9\xDF\xFC");
    const std::string text =
        "Caf\xC3\xA9 in der Stra\xC3\x9F"
        "e bei M\xC3\xBCller";
    const V words{"caf\xE9", "der",
                  "stra\xDF"
                  "e",
                  "bei", "m\xFCller"};
    // "in" is too short. The decoded bytes 0xE9, 0xDF and 0xFC count as word starts through the
    // extra table.
    EXPECT_EQ(Words(text, tables.Rules()), words);
    EXPECT_EQ(Words("\xEF\xBB\xBF" + text, tables.Rules()), words);
    // Judged on the first chunk that holds a byte above 0x7F.
    EXPECT_EQ(Words(std::string(100, ' ') + text, tables.Rules(), false, 40), words);
    // Not valid UTF-8: single bytes.
    EXPECT_EQ(Words("caf\xE9 M\xFCller", tables.Rules()), (V{"caf\xE9", "m\xFCller"}));
}

TEST(WordScanner, DosText) {
    Tables tables(0, "\xE9\xDF\xFC\xE4\xF6");
    // Code page 850: 0x82 e-acute, 0x81 u-diaeresis, 0x84 a-diaeresis, 0x94
    // o-diaeresis, 0xE1 sharp s.
    EXPECT_EQ(Words("Es gibt eine Stra\xE1"
                    "e",
                    tables.Rules(3, 16, true)),
              (V{"gibt", "eine",
                 "stra\xDF"
                 "e"}));
    // Without dosText these four high bytes are in no table, so they split words: "M\x81ller"
    // leaves "ller", and "K\x84se" leaves "se", which is too short.
    const std::string text = "Caf\x82 M\x81ller K\x84se sch\x94n";
    const V words{"caf\xE9", "m\xFCller", "k\xE4se", "sch\xF6n"};
    EXPECT_EQ(Words(text, tables.Rules(3, 16, true)), words);
    // Carried text is converted once only.
    for (std::size_t step = 1; step < text.size(); ++step)
        EXPECT_EQ(Words(text, tables.Rules(3, 16, true), false, step), words)
            << "reads of " << step;
    // Without the option the same bytes are Windows-1252.
    EXPECT_EQ(Words(text, tables.Rules()), (V{"caf", "ller", "sch"}));
}

TEST(WordScanner, OverlongRunIsDroppedAndReadingGoesOn) {
    Tables tables(2);
    std::string base64;
    for (int i = 0; i < 200000; ++i) base64 += "QWxhZGRpbjpvcGVuIHNlc2FtZQ"[i % 26];
    const std::string data = "before\n" + base64 + "\nafter words";
    // The run stops growing at 17 stored bytes with maxLen 16 and at 101 with maxLen 0. So the
    // carry stays small while the rest of the run is read and dropped.
    EXPECT_EQ(Words(data, tables.Rules()), (V{"before", "after", "words"}));
    EXPECT_EQ(Words(data, tables.Rules(3, 0)), (V{"before", "after", "words"}));
}

}  // namespace
