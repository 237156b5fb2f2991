#include "messagefill.h"

#include <gtest/gtest.h>

TEST(FillMessage, FillsMarksInOnePass) {
    struct Case {
        const char* name;
        std::string got;
        const char* want;
    };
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
