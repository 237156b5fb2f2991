/*
 * Tests for FillMessage's one-pass, left-to-right filling, and for ShortenLongLines keeping short
 * lines, cutting long ones to the box length and cutting only at UTF-8 character boundaries.
 */
#include "messagefill.h"

#include <gtest/gtest.h>

TEST(FillMessage, FillsMarksInOnePass) {
    struct Case {
        const char* name;
        std::string got;
        const char* want;
    };
    // In the mark-in-the-text case, the first %s receives "%s", which is copied without being
    // scanned again, so b fills the second.
    const Case cases[] = {
        {"text then numbers",
         FillMessage("Checking for near match in %s - %d of %d", {"a%db.txt", 2, 7}),
         "Checking for near match in a%db.txt - 2 of 7"},
        {"marks without arguments stay", FillMessage(")   File %d of %d", {3}), ")   File 3 of %d"},
        {"a lone percent is text", FillMessage("100% of %s", {"x"}), "100% of x"},
        {"a mark in the text is not filled twice", FillMessage("%s %s", {"%s", "b"}), "%s b"},
        {"trailing percent", FillMessage("at %", {1}), "at %"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(ShortenLongLines, KeepsShortLinesAndCutsLongOnesInTheMiddle) {
    // The first line is 15 + 5010 + 1 = 5026 bytes, far over kMaxBoxLine.
    const std::string path = "/" + std::string(5000, 'a') + "/name.Tov";
    const std::string shortened = ShortenLongLines("Could not open " + path + ":\nthe file was not found.");
    const std::size_t gap = shortened.find("...");
    ASSERT_NE(gap, std::string::npos);
    EXPECT_EQ(shortened.substr(0, 16), "Could not open /");
    const std::string firstLine = shortened.substr(0, shortened.find('\n'));
    // The line is all ASCII, so no boundary moves: 198 head bytes, "..." and 99 tail bytes.
    EXPECT_EQ(firstLine.size(), kMaxBoxLine);
    EXPECT_EQ(firstLine.substr(firstLine.size() - 10), "/name.Tov:");
    EXPECT_EQ(shortened.substr(shortened.find('\n')), "\nthe file was not found.");

    EXPECT_EQ(ShortenLongLines("short\n\nlines\n"), "short\n\nlines\n");
    // A cut never lands inside a multi-byte character: the result stays UTF-8.
    std::string umlauts;
    // 800 bytes of two-byte characters. With maxLine 101, the head cut at 65 falls mid-character
    // and moves back to 64, and the tail start moves from 767 to 768.
    for (int i = 0; i < 400; ++i) umlauts += "\xC3\xBC";
    const std::string cut = ShortenLongLines(umlauts, 101);
    // Dots are the gap; every other position must begin a whole two-byte character.
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (cut[i] == '.') continue;
        ASSERT_EQ(cut.substr(i, 2), "\xC3\xBC") << "at " << i;
        ++i;
    }
}
