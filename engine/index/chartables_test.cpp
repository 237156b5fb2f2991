/*
 * Pins the index's character tables byte for byte for each option and combination of options. It
 * also checks that the tables return to the defaults once the options are cleared, the control
 * table, the per-flag letter lists, lower-case folding of all 256 bytes and the named-entity map.
 * Expected sets are built from the same letter strings and ranges that the options are meant to
 * add, so a missing or extra byte in any table fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "index/fileindex.h"

namespace {

// Both ends are inclusive, with int bounds, so Range(0xC0, 0xFF) reaches 0xFF without char
// overflow.
std::string Range(int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(c);
    return s;
}

// The default membership of both word tables: ASCII letters and underscore.
const std::string kLetters = Range('A', 'Z') + Range('a', 'z') + "_";
const std::string kDigits = Range('0', '9');
const std::string kHigh = Range(0xC0, 0xFF);
const std::string kDanish = "\xE6\xF8\xE5\xC6\xD8\xC5";
const std::string kFinnish = "\xE5\xE4\xE9\xF6\xFC\xC5\xC4\xC9\xD6\xDC";
const std::string kFrench =
    "\xE0\xC0\xE2\xC2\xE9\xC9\xE8\xC8\xEA\xCA\xEB\xCB\xEE\xCE\xEF\xCF\xF4\xD4\xF6\xD6\xF9\xD9\xFB"
    "\xDB\xFC\xDC\xE7\xC7";
const std::string kGerman = "\xDF\xE4\xF6\xFC\xC4\xD6\xDC";
const std::string kSpanish = "\xE1\xE9\xED\xF3\xFA\xC1\xC9\xCD\xD3\xDA\xF1\xFC";
const std::string kSwedish = "\xE5\xE4\xF6\xC5\xC4\xD6";

// Every byte of the table is 1 exactly when it is one of members.
void ExpectTable(const CharTable& table, const std::string& members, const std::string& what) {
    // All 256 bytes are checked, so a stray extra member fails just as a missing one does.
    for (int c = 0; c < 256; ++c) {
        const bool member = members.find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(table[c], member ? 1 : 0) << what << ", byte 0x" << std::hex << c;
    }
}

TEST(CharTables, EachOptionShapesTheWordTables) {
    struct Case {
        const char* name;
        DWORD numbers;
        DWORD languages;
        std::string anywhere;
        std::string trailing;
        std::string start;
        std::string inner;
    };
    // For "everything at once", numbers 1 puts digits in the inner table only, German letters and
    // "$" go to the start table only, and "#" to the inner table only.
    const Case cases[] = {
        {"defaults", 0, 0, "", "", kLetters, kLetters},
        {"digits inside words", 1, 0, "", "", kLetters, kLetters + kDigits},
        {"digits anywhere", 2, 0, "", "", kLetters + kDigits, kLetters + kDigits},
        {"French", 0, 0x08, "", "", kLetters + kFrench, kLetters},
        {"every accented byte wins over French", 0, 0x01 | 0x08, "", "", kLetters + kHigh,
         kLetters + kHigh},
        {"Danish and Swedish", 0, 0x02 | 0x40, "", "", kLetters + kDanish + kSwedish, kLetters},
        {"Finnish", 0, 0x04, "", "", kLetters + kFinnish, kLetters},
        {"German", 0, 0x10, "", "", kLetters + kGerman, kLetters},
        {"Spanish has no capital n-tilde", 0, 0x20, "", "", kLetters + kSpanish, kLetters},
        {"added characters", 0, 0, "-'", ".", kLetters + "-'", kLetters + "."},
        {"added high bytes", 0, 0, "\xFF", "\x80", kLetters + "\xFF", kLetters + "\x80"},
        {"everything at once", 1, 0x10, "$", "#", kLetters + kGerman + "$",
         kLetters + kDigits + "#"},
    };
    for (const Case& c : cases) {
        // A fresh index per case, so no option leaks from the previous case.
        CFileIndex index;
        // Through the setters, so that each one is seen to rebuild the tables.
        index.SetNumberHandling(c.numbers);
        index.SetInternational(c.languages);
        index.SetAddedCharacters(c.anywhere, c.trailing);
        ExpectTable(index.m_wordStart, c.start, std::string(c.name) + ": start table");
        ExpectTable(index.m_wordInner, c.inner, std::string(c.name) + ": inner table");
    }
}

// Clearing every option must give the defaults again, which holds only because each rebuild clears
// both tables before filling them.
TEST(CharTables, TablesFollowOptionsBackToDefaults) {
    CFileIndex index;
    index.SetNumberHandling(2);
    index.SetInternational(0x01);
    index.SetAddedCharacters("+", "-");
    index.SetNumberHandling(0);
    index.SetInternational(0);
    index.SetAddedCharacters("", "");
    ExpectTable(index.m_wordStart, kLetters, "start table");
    ExpectTable(index.m_wordInner, kLetters, "inner table");
}

TEST(CharTables, ControlTableHoldsTheControlCodes) {
    CFileIndex index;
    index.SetInternational(0x01);  // the word tables never touch it
    // The control table stays as built even after every byte from 0xC0 to 0xFF has become a word
    // character.
    ExpectTable(index.m_control, Range(1, 6) + "\x08" + Range(14, 31), "control table");
}

TEST(CharTables, LanguageLettersInFlagOrder) {
    struct Case {
        DWORD flags;
        std::string letters;
    };
    // The output follows the order of the table, not the order of the bits in the argument: 0x40 |
    // 0x02 still lists the Danish letters first.
    const Case cases[] = {
        {0, ""},
        {0x01, ""},
        {0x02 | 0x04, kDanish + kFinnish},  // a-ring twice
        {0x40 | 0x02, kDanish + kSwedish},
        {0x7F, kDanish + kFinnish + kFrench + kGerman + kSpanish + kSwedish},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLanguageLetters(c.flags), c.letters) << "flags 0x" << std::hex << c.flags;
    }
}

TEST(LowerCase, FoldsOnlyAsciiCapitalsAndC1ToDE) {
    // 0xC9 becomes 0xE9 (plus 0x20). 0xC0 and 0xDF lie outside the folded range and stay
    // unchanged.
    EXPECT_EQ(LowerCaseCopy("\xC0\xC9\xD7\xDE\xDF"), "\xC0\xE9\xF7\xFE\xDF");
    EXPECT_EQ(LowerCaseCopy("Hello [@World]_Z"), "hello [@world]_z");
    const std::string withNul("A\0B", 3);
    // An embedded NUL does not end the fold; the letter after it is still lowered.
    EXPECT_EQ(LowerCaseCopy(withNul), std::string("a\0b", 3));

    const std::string all = Range(0, 255);
    const std::string folded = LowerCaseCopy(all);
    ASSERT_EQ(folded.size(), all.size());
    for (int c = 0; c < 256; ++c) {
        // Only 'A' to 'Z' and 0xC1 to 0xDE fold, each by adding 32; every other byte maps to
        // itself.
        const bool folds = (c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0xDE);
        EXPECT_EQ(static_cast<unsigned char>(folded[c]), folds ? c + 32 : c)
            << "byte 0x" << std::hex << c;
    }
}

TEST(Entities, MapHoldsTheNamedCharacters) {
    CFileIndex index;
    // The count is pinned, so an added or removed entity fails here even if the named spot checks
    // still pass.
    EXPECT_EQ(index.m_entities.size(), 66u);
    const std::pair<const char*, int> present[] = {
        {"quot", 34},    {"amp", 38},     {"lt", 60},      {"gt", 62},     {"Agrave", 192},
        {"Ouml", 214},   {"Oslash", 216}, {"THORN", 222},  {"szlig", 223}, {"eacute", 233},
        {"Eacute", 201}, {"ouml", 246},   {"oslash", 248}, {"yuml", 255},
    };
    for (const auto& [name, code] : present) {
        auto it = index.m_entities.find(name);
        ASSERT_NE(it, index.m_entities.end()) << name;
        EXPECT_EQ(it->second, code) << name;
    }
    // Lookups are case-sensitive: "amp" is present while "AMP" is not.
    for (const char* name : {"nbsp", "times", "divide", "AMP", "Yuml", "copy"}) {
        EXPECT_EQ(index.m_entities.count(name), 0u) << name;
    }
}

}  // namespace
