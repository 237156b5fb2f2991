// Scans of a buffer for a few byte values, sixteen bytes at a time where the
// processor has SSE2 (every x86-64 one), byte by byte elsewhere, and some 32
// at a time where it has AVX2: the display converter's runs, the tag count
// of a large HTML file and the near check of a plain text spend most of
// their time in them. Any thread.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/types.h"
#include "widescan.h"

// The first index below n whose byte is one of values; n when none is.
template <std::size_t N>
std::size_t FindFirstOf(const BYTE* p, std::size_t n, const BYTE (&values)[N]) {
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128i want[N];
    for (std::size_t v = 0; v < N; ++v) want[v] = _mm_set1_epi8(static_cast<char>(values[v]));
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i hit = _mm_cmpeq_epi8(block, want[0]);
        for (std::size_t v = 1; v < N; ++v) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, want[v]));
        if (const int mask = _mm_movemask_epi8(hit))
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    for (; i < n; ++i)
        for (std::size_t v = 0; v < N; ++v)
            if (p[i] == values[v]) return i;
    return n;
}

// How many bytes from p on are printable ASCII (0x20 to 0x7E) other than the
// stops, at most n.
template <std::size_t N>
std::size_t PrintableRun(const BYTE* p, std::size_t n, const BYTE (&stops)[N]) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Signed compares: bytes from 0x80 on count as below 0x20.
    const __m128i below = _mm_set1_epi8(0x1F);
    const __m128i above = _mm_set1_epi8(0x7F);
    __m128i stop[N];
    for (std::size_t v = 0; v < N; ++v) stop[v] = _mm_set1_epi8(static_cast<char>(stops[v]));
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i printable =
            _mm_and_si128(_mm_cmpgt_epi8(block, below), _mm_cmplt_epi8(block, above));
        __m128i hit = _mm_cmpeq_epi8(block, stop[0]);
        for (std::size_t v = 1; v < N; ++v) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, stop[v]));
        const int good = _mm_movemask_epi8(_mm_andnot_si128(hit, printable));
        if (good != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(~good));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] < 0x20 || p[i] > 0x7E) return i;
        for (std::size_t v = 0; v < N; ++v)
            if (p[i] == stops[v]) return i;
    }
    return n;
}

// Whether every byte of p[0, n) is printable ASCII, a tab or a line end.
bool IsPlainText(const BYTE* p, std::size_t n);
// The same sixteen bytes at a time, and 32 (only where HasWideScans(): the
// plain test and the word scan of a large plain text read every byte of it).
bool IsPlainTextSse2(const BYTE* p, std::size_t n);
bool IsPlainTextAvx2(const BYTE* p, std::size_t n);

// The first place i in [from, last] where (p[i] | 0x20) == first and
// (p[i + gap] | 0x20) == second (two letters of a word in either case);
// last + 1 when there is none. Reads p up to p[last + gap].
std::size_t FindFoldedPair(const BYTE* p, std::size_t from, std::size_t last, BYTE first,
                           BYTE second, std::size_t gap);
// The same sixteen places at a time, and 32 (only where HasWideScans()).
std::size_t FindFoldedPairSse2(const BYTE* p, std::size_t from, std::size_t last, BYTE first,
                               BYTE second, std::size_t gap);
std::size_t FindFoldedPairAvx2(const BYTE* p, std::size_t from, std::size_t last, BYTE first,
                               BYTE second, std::size_t gap);

// The HTML tag depth after p[0, n) from depth, as the display converter
// counts it: '<' opens a tag, '>' closes one when one is open.
inline int TagDepthAfter(const BYTE* p, std::size_t n, int depth) {
    if (HasWideScans()) return wide::TagDepthAfter(p, n, depth);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<');
    const __m128i close = _mm_set1_epi8('>');
    const __m128i one = _mm_set1_epi8(1);
    const __m128i signBit = _mm_set1_epi8(static_cast<char>(0x80));
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i opens = _mm_cmpeq_epi8(block, open);
        const __m128i closes = _mm_cmpeq_epi8(block, close);
        unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(opens, closes)));
        if (!marks) continue;
        // Markup holds a mark every few bytes: the depth after each of the
        // sixteen bytes is summed at once, and unless it would fall below
        // none somewhere (a '>' with no tag open) the block counts whole.
        __m128i sum = _mm_sub_epi8(_mm_and_si128(opens, one), _mm_and_si128(closes, one));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 1));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 2));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
        __m128i low = _mm_xor_si128(sum, signBit);  // signed order as unsigned
        low = _mm_min_epu8(low, _mm_srli_si128(low, 8));
        low = _mm_min_epu8(low, _mm_srli_si128(low, 4));
        low = _mm_min_epu8(low, _mm_srli_si128(low, 2));
        low = _mm_min_epu8(low, _mm_srli_si128(low, 1));
        const int lowest = (_mm_cvtsi128_si32(low) & 0xFF) - 0x80;
        if (depth + lowest >= 0) {
            depth += static_cast<signed char>(_mm_extract_epi16(sum, 7) >> 8);
            continue;
        }
        const unsigned opened = static_cast<unsigned>(_mm_movemask_epi8(opens));
        for (; marks; marks &= marks - 1) {
            if (opened & marks & -marks)
                ++depth;
            else if (depth > 0)
                --depth;
        }
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '<')
            ++depth;
        else if (p[i] == '>' && depth > 0)
            --depth;
    }
    return depth;
}
