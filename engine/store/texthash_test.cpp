/*
 * Checks the static text functions of CTextStorage: HashValue against fixed values and over the
 * folded signed byte range, and EqualNoCase for A-Z folding only, so accented pairs hash alike yet
 * compare unequal.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/textstorage.h"

namespace {

TEST(TextHash, KnownValues) {
    struct Case {
        const char* name;
        std::string text;
        DWORD hash;
    } cases[] = {
        {"hello", "hello", 0x07933074},
        {"upper name", "README.TXT", 0x5DFFC8FC},
        {"lower name", "readme.txt", 0x5DFFC8FC},
        // 0xE9 is -23 as a signed byte and lies outside the folded capitals.
        {"accented small letter", "caf\xE9", 0x0037F333},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTextStorage::HashValue(c.text.c_str()), c.hash) << c.name;
    }
}

TEST(TextHash, FoldsAccentedCapitalsButNotTheirNeighbours) {
    // 0xC1-0xDE fold onto 0xE1-0xFE; 0xC0 and 0xDF stay.
    for (int b = 0xC1; b <= 0xDE; ++b) {
        // char(b) is negative here, from -63 to -34, which is the range HashValue folds; b + 32 is
        // the small form.
        const std::string upper(1, char(b)), lower(1, char(b + 32));
        EXPECT_EQ(CTextStorage::HashValue(upper.c_str()), CTextStorage::HashValue(lower.c_str()))
            << "byte " << b;
    }
    // As signed chars these are -64 and -33, one past each end of that range.
    for (int b : {0xC0, 0xDF}) {
        const std::string upper(1, char(b)), lower(1, char(b + 32));
        EXPECT_NE(CTextStorage::HashValue(upper.c_str()), CTextStorage::HashValue(lower.c_str()))
            << "byte " << b;
    }
}

TEST(TextHash, CompareFoldsOnlyAToZ) {
    EXPECT_TRUE(CTextStorage::EqualNoCase("README.TXT", "readme.txt"));
    EXPECT_TRUE(CTextStorage::EqualNoCase("", ""));
    EXPECT_FALSE(CTextStorage::EqualNoCase("\xC4pfel", "\xE4pfel"));
    // Both orders are tried, since the loop stops at either text's end and only a NUL in both
    // means equal.
    EXPECT_FALSE(CTextStorage::EqualNoCase("word", "words"));
    EXPECT_FALSE(CTextStorage::EqualNoCase("words", "word"));
}

}  // namespace
