#include "bytescan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using PlainTest = bool (*)(const BYTE*, std::size_t);
using PairScan = std::size_t (*)(const BYTE*, std::size_t, std::size_t, BYTE, BYTE, std::size_t);

// A text's bytes in a buffer of their own size, so that a scan reading past
// them reads past the buffer (which a sanitizer build reports).
std::vector<BYTE> Exact(const std::string& text) { return {text.begin(), text.end()}; }

// The scans of each width this processor runs, named for the failures.
std::vector<std::pair<const char*, PlainTest>> PlainTests() {
    std::vector<std::pair<const char*, PlainTest>> tests = {{"chosen", IsPlainText},
                                                            {"16", IsPlainTextSse2}};
    if (HasWideScans()) tests.emplace_back("32", IsPlainTextAvx2);
    return tests;
}
std::vector<std::pair<const char*, PairScan>> PairScans() {
    std::vector<std::pair<const char*, PairScan>> scans = {{"chosen", FindFoldedPair},
                                                           {"16", FindFoldedPairSse2}};
    if (HasWideScans()) scans.emplace_back("32", FindFoldedPairAvx2);
    return scans;
}

// One byte that is no plain text anywhere in a text, at every place and for
// every length around the block sizes, is found; so is every byte value.
TEST(ByteScan, EveryBytePlaceOfAPlainTextIsJudged) {
    for (const auto& [width, isPlain] : PlainTests()) {
        for (std::size_t n = 0; n <= 300; ++n) {
            std::string text(n, 'a');
            for (std::size_t i = 0; i < n; ++i) text[i] = "ab \t\r\n~ z"[i % 9];
            ASSERT_TRUE(isPlain(Exact(text).data(), n)) << width << " " << n;
            for (std::size_t at = 0; at < n; ++at) {
                for (const char bad : {'\x01', '\x7F', '\x80', '\xE9', '\0', '\x1F', '\xFF', '\x89',
                                       '\x8A', '\x8D', '\x19', '\x1A', '\x1D'}) {
                    std::string spoilt = text;
                    spoilt[at] = bad;
                    ASSERT_FALSE(isPlain(Exact(spoilt).data(), n))
                        << width << " length " << n << " at " << at << " byte " << int(BYTE(bad));
                }
            }
        }
        for (int c = 0; c < 256; ++c) {
            // The byte at every place of a block of each width.
            std::string text(200, 'x');
            const bool plain = (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n';
            for (std::size_t at = 0; at < 70; ++at) {
                std::string one = text;
                one[at] = static_cast<char>(c);
                ASSERT_EQ(isPlain(Exact(one).data(), one.size()), plain)
                    << width << " byte " << c << " at " << at;
            }
        }
    }
}

// Random texts of letters of both cases, other bytes that fold alike and
// bytes that do not, scanned from each start over two blocks of 64, to every
// last place, for pairs of neighbours, of letters apart and single letters:
// every width finds the place a byte-by-byte scan finds.
TEST(ByteScan, TheFoldedPairIsFoundWhereByteByByteFindsIt) {
    std::uint32_t seed = 11;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    const char alphabet[] = "abAB\x01\x41\x61\x42\x62\xC1\xE1@`  ,.x";
    for (int t = 0; t < 60; ++t) {
        std::string text(next() % 200 + 1, 'x');
        const unsigned spread = 4 + next() % (sizeof alphabet - 5);
        for (char& c : text) c = alphabet[(next() >> 8) % spread];
        const std::vector<BYTE> exact = Exact(text);
        const BYTE* bytes = exact.data();
        for (const std::size_t gap : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
            if (gap >= text.size()) continue;
            const BYTE first = "ab"[next() % 2];
            const BYTE second = gap == 0 ? first : BYTE("ab"[next() % 2]);
            for (std::size_t last = 0; last + gap < text.size(); ++last) {
                for (std::size_t from = 0; from <= std::min<std::size_t>(last + 1, 130); ++from) {
                    std::size_t expected = from;
                    while (expected <= last && ((bytes[expected] | 0x20) != first ||
                                                (bytes[expected + gap] | 0x20) != second))
                        ++expected;
                    for (const auto& [width, scan] : PairScans())
                        ASSERT_EQ(scan(bytes, from, last, first, second, gap), expected)
                            << width << " from " << from << " last " << last << " gap " << gap
                            << " pair " << first << second << " in " << text;
                }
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
