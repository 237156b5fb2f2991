#include "bytescan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One byte that is no plain text anywhere in a text, at every place and for
// every length around the block sizes, is found.
TEST(ByteScan, EveryBytePlaceOfAPlainTextIsJudged) {
    for (std::size_t n = 0; n <= 200; ++n) {
        std::string text(n, 'a');
        for (std::size_t i = 0; i < n; ++i) text[i] = "ab \t\r\n~ z"[i % 9];
        const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
        ASSERT_TRUE(IsPlainText(bytes, n)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            for (const char bad : {'\x01', '\x7F', '\x80', '\xE9', '\0', '\x1F'}) {
                std::string spoilt = text;
                spoilt[at] = bad;
                ASSERT_FALSE(IsPlainText(reinterpret_cast<const BYTE*>(spoilt.data()), n))
                    << "length " << n << " at " << at << " byte " << int(BYTE(bad));
            }
        }
    }
}

}  // namespace
