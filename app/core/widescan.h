// The scans of a converted text's first pass (its tag depth, a word's
// places, markup after a letter of a word) thirty-two bytes at a time on
// processors with AVX2; the callers keep their narrower forms for the rest.
// Each answers exactly as those forms do. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/types.h"

// Whether this processor runs the functions below, and the other 32-byte
// scans (bytescan.h).
bool HasWideScans();

namespace wide {

// The HTML tag depth after p[0, n) from depth: '<' opens a tag, '>' closes
// one when one is open.
int TagDepthAfter(const BYTE* p, std::size_t n, int depth);

// The first place from from on where folded (ASCII, lower case, at least
// one byte) stands in p[0, n) in either case with its first byte at most at
// lastStart; npos when there is none.
constexpr std::size_t npos = static_cast<std::size_t>(-1);
std::size_t FindFolded(const BYTE* p, std::size_t n, std::string_view folded, std::size_t from,
                       std::size_t lastStart);

// The places j in [from, n) where p[j] is mark and p[j - 1] is in the set
// of ASCII bytes given (from at least 1), appended to places in order.
void MarksAfter(const BYTE* p, std::size_t from, std::size_t n, BYTE mark, const bool (&set)[256],
                std::vector<std::size_t>& places);

}  // namespace wide
