#include "query/soundex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Code(std::string_view word) {
    BYTE c[4];
    SoundexCode(word, c);
    return std::string(reinterpret_cast<const char*>(c), 4);
}

std::string Expect(char first, int d1, int d2, int d3) {
    return std::string{first, static_cast<char>(d1), static_cast<char>(d2), static_cast<char>(d3)};
}

TEST(SoundexCode, CodesOfWords) {
    struct Case {
        const char* word;
        std::string code;
    };
    const Case cases[] = {
        {"robert", Expect('r', 1, 6, 3)},
        {"Rupert", Expect('r', 1, 6, 3)},
        {"a", Expect('a', 0, 0, 0)},
        {"", Expect(0, 0, 0, 0)},
        {"__tymczak", Expect('t', 5, 2, 2)},  // underscores skipped, y between c and z
        {"pfister", Expect('p', 2, 3, 6)},    // f shares p's code and is dropped
        {"bob", Expect('b', 1, 0, 0)},        // vowel lets the second b count
        {"bbq", Expect('b', 2, 0, 0)},
        {"ab1cd", Expect('a', 1, 0, 0)},          // stops at the digit
        {"ca t", Expect('c', 0, 0, 0)},           // stops at the blank
        {"\xC9tienne", Expect('\xE9', 3, 5, 0)},  // accented capital folded; code 0 for it
        {"m\xFCller", Expect('m', 0, 0, 0)},      // stops at the non-ASCII letter
    };
    for (const Case& c : cases) EXPECT_EQ(Code(c.word), c.code) << c.word;
}

TEST(SoundexCode, EndsAtNulAndViewEnd) {
    const char text[] = "rob\0ert";
    EXPECT_EQ(Code(std::string_view(text, sizeof text - 1)), Expect('r', 1, 0, 0));
    EXPECT_EQ(Code(std::string_view("robert", 5)), Expect('r', 1, 6, 0));
    EXPECT_TRUE(SoundsAlike("robert", "rupert"));
    EXPECT_FALSE(SoundsAlike("robert", "robin"));
}

}  // namespace
