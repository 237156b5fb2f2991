#include "bytescan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// The tag depth after texts of marks, in blocks that would fall below none
// and blocks that would not, from every depth near none, is the count's.
TEST(ByteScan, TheTagDepthIsCountedAsMarkByMark) {
    std::uint32_t seed = 5;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int t = 0; t < 2000; ++t) {
        std::string text(next() % 100, 'x');
        // Mostly tags, or a stray '>' now and then, or any marks at all.
        const unsigned kind = next() % 3;
        for (char& c : text) {
            const unsigned r = next() % 8;
            c = r < 2 ? '<' : r < (kind == 0 ? 3u : kind == 1 ? 4u : 6u) ? '>' : 'x';
        }
        for (int depth = 0; depth < 4; ++depth) {
            int expected = depth;
            for (const char c : text)
                expected = c == '<'   ? expected + 1
                           : c == '>' ? std::max(expected - 1, 0)
                                      : expected;
            ASSERT_EQ(TagDepthAfter(reinterpret_cast<const BYTE*>(text.data()), text.size(), depth),
                      expected)
                << text << " from " << depth;
        }
    }
}

}  // namespace
