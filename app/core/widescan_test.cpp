#include "widescan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

int DepthByBytes(const std::string& s, int depth) {
    for (const char c : s) {
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
    }
    return depth;
}

std::size_t FindByBytes(const std::string& s, const std::string& folded, std::size_t from,
                        std::size_t lastStart) {
    for (std::size_t i = from; i + folded.size() <= s.size() && i <= lastStart; ++i) {
        std::string piece = s.substr(i, folded.size());
        for (char& c : piece)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
        if (piece == folded) return i;
    }
    return wide::npos;
}

}  // namespace

// Random texts of every length up to a few blocks, at every start: the wide
// scans answer as byte-by-byte ones.
TEST(WideScan, AnswersAsTheByteScans) {
    if (!HasWideScans()) GTEST_SKIP() << "the processor has no wide scans";
    std::uint32_t seed = 3;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    // Markup dense and sparse, words in either case, and bytes from 0x80 on
    // that must never count as letters.
    const std::vector<std::string> pieces = {"<",   ">",   "<b>", "</i>", " ",   "ab",
                                             "Ab",  "aB",  "cat", "CAT", "zeb", "\xE1",
                                             "\xC1", "\x80", "\n",  "<<",  ">>",  "yz"};
    bool set[256] = {};
    for (const char c : std::string("abABz")) set[static_cast<unsigned char>(c)] = true;
    for (int round = 0; round < 3000; ++round) {
        std::string s;
        const std::size_t length = next() % 140;
        while (s.size() < length) s += pieces[next() % pieces.size()];
        const std::size_t skip = next() % 8;  // the start's alignment
        const std::string text = std::string(skip, 'x') + s;
        const auto* p = reinterpret_cast<const BYTE*>(text.data()) + skip;
        const int depth = static_cast<int>(next() % 4);
        ASSERT_EQ(wide::TagDepthAfter(p, s.size(), depth), DepthByBytes(s, depth))
            << ::testing::PrintToString(s) << " from depth " << depth;
        for (const std::string word : {"cat", "ab", "b", "zebra"}) {
            // Up to the end, a random place, and either side of the first
            // match; from the start and from just after the first match.
            const std::size_t first = FindByBytes(s, word, 0, s.size());
            const std::size_t near = first == wide::npos ? s.size() / 2 : first;
            for (const std::size_t lastStart :
                 {s.size(), next() % (s.size() + 1), near, near > 0 ? near - 1 : 0}) {
                for (const std::size_t from : {std::size_t(0), near + 1}) {
                    ASSERT_EQ(wide::FindFolded(p, s.size(), word, from, lastStart),
                              FindByBytes(s, word, from, lastStart))
                        << ::testing::PrintToString(s) << " for " << word << " from " << from
                        << " up to " << lastStart;
                }
            }
        }
        std::vector<std::size_t> places, expected;
        for (std::size_t j = 1; j < s.size(); ++j)
            if (s[j] == '<' && set[static_cast<unsigned char>(s[j - 1])]) expected.push_back(j);
        wide::MarksAfter(p, 1, s.size(), '<', set, places);
        ASSERT_EQ(places, expected) << ::testing::PrintToString(s);
    }
}
