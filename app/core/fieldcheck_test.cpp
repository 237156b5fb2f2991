/*
 * Checks the field readers case by case against the exact texts the dialogs show, including the
 * bounds of int and the forms strtod would accept.
 */
#include "fieldcheck.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldCheck, IntegerFields) {
    struct Case {
        const char* text;
        int min, max;
        const char* message;  // "" accepted
        int value;
    };
    // "99999999999" is beyond int and gets the integer message rather than the range message. "-"
    // is a sign without digits.
    const Case cases[] = {
        {"8", 1, 999, "", 8},
        {"  42 ", 1, 999, "", 42},
        {"+7", 1, 999, "", 7},
        {"1000", 1, 999, "Please enter an integer between 1 and 999.", 0},
        {"0", 1, 999, "Please enter an integer between 1 and 999.", 0},
        {"9", 10, 1000, "Please enter an integer between 10 and 1000.", 0},
        {"", 1, 80, "Please enter an integer.", 0},
        {"4x", 1, 80, "Please enter an integer.", 0},
        {"4.5", 1, 80, "Please enter an integer.", 0},
        {"-", 1, 80, "Please enter an integer.", 0},
        {"99999999999", 1, 80, "Please enter an integer.", 0},
        {"-3", -5, 5, "", -3},
    };
    for (const Case& c : cases) {
        int value = 0;
        const auto message = CheckIntField(c.text, c.min, c.max, value);
        EXPECT_EQ(message.value_or(""), c.message) << '"' << c.text << '"';
        // The value is compared only for accepted cases, because a refused field leaves it as it
        // was.
        if (!message) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    int any = 0;
    // With no bounds given, the whole int range is accepted.
    EXPECT_FALSE(CheckIntField("-2000000000", any)) << "any integer";
    EXPECT_EQ(any, -2000000000);
}

TEST(FieldCheck, UnsignedAndNumberFields) {
    unsigned u = 7;
    // A min of 0 accepts "0", and the starting 7 is overwritten.
    EXPECT_FALSE(CheckUnsignedField("0", 0, 1000, u));
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(CheckUnsignedField("-1", 0, 1000, u).value_or(""), "Please enter a positive integer.");
    EXPECT_EQ(CheckUnsignedField("abc", 0, 1000, u).value_or(""), "Please enter a positive integer.");
    EXPECT_EQ(CheckUnsignedField("1001", 0, 1000, u).value_or(""),
              "Please enter an integer between 0 and 1000.");

    double d = 0;
    EXPECT_FALSE(CheckDoubleField(" 12.5 ", d));
    EXPECT_DOUBLE_EQ(d, 12.5);
    // "inf", "nan" and "0x10" are refused even though strtod reads all of them.
    for (const char* bad : {"", "12,5", "abc", "inf", "nan", "0x10", "1e999"})
        EXPECT_EQ(CheckDoubleField(bad, d).value_or(""), "Please enter a number.") << bad;
}

}  // namespace
