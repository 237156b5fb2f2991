/*
 * Gives AVX2 forms of three byte scans: the HTML tag depth after a span, the first case-blind
 * place of a lower-case ASCII word, and the places of a mark byte right after a byte from an ASCII
 * set. Each handles 32 bytes per step and finishes the rest one byte at a time by the same rule.
 * HasWideScans checks the processor once; the wide functions need it to be true. Elsewhere they
 * only assert.
 */
#include "widescan.h"

#include <cassert>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOVRIN_WIDE_SCANS 1
#endif

namespace {

// Only 'A' to 'Z' change, so bytes from 0x80 on compare as they are, as in the scalar check.
BYTE FoldAscii(BYTE c) { return c >= 'A' && c <= 'Z' ? static_cast<BYTE>(c + 0x20) : c; }

}  // namespace

#if defined(TOVRIN_WIDE_SCANS)

bool HasWideScans() {
    // Worked out once, on the first call; __builtin_cpu_init runs before the feature queries.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    }();
    return has;
}

namespace wide {

__attribute__((target("avx2,bmi,popcnt"))) int TagDepthAfter(const BYTE* p, std::size_t n,
                                                              int depth) {
    const __m256i open = _mm256_set1_epi8('<');
    const __m256i close = _mm256_set1_epi8('>');
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i last = _mm256_set1_epi8(15);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i opens = _mm256_cmpeq_epi8(block, open);
        const __m256i closes = _mm256_cmpeq_epi8(block, close);
        const auto opened = static_cast<unsigned>(_mm256_movemask_epi8(opens));
        const auto closed = static_cast<unsigned>(_mm256_movemask_epi8(closes));
        if (!(opened | closed)) continue;
        // With as many tags open as the block closes, none is closed when
        // none is open.
        const int closing = __builtin_popcount(closed);
        if (closing <= depth) {
            depth += __builtin_popcount(opened) - closing;
            continue;
        }
        // The depth after each byte, from the block's start: unless it
        // falls below none somewhere, the block counts whole.
        __m256i sum = _mm256_sub_epi8(_mm256_and_si256(opens, one), _mm256_and_si256(closes, one));
        // The shifts by 1, 2, 4 and 8 build running sums, but _mm256_slli_si256 shifts each
        // 16-byte half on its own, so each half holds only its own prefix sums. The sums stay
        // within -32 to 32, which signed bytes hold.
        sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 1));
        sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 2));
        sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 4));
        sum = _mm256_add_epi8(sum, _mm256_slli_si256(sum, 8));
        // The first half's total carried into the second half.
        const __m256i ends = _mm256_shuffle_epi8(sum, last);
        // The shuffle broadcasts byte 15 of each half. Imm 0x08 zeroes the low half and puts the
        // low half's total into the high half, so after the add every byte holds the sum from the
        // block's start.
        sum = _mm256_add_epi8(sum, _mm256_permute2x128_si256(ends, ends, 0x08));
        __m128i low = _mm_min_epi8(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        low = _mm_min_epi8(low, _mm_srli_si128(low, 8));
        low = _mm_min_epi8(low, _mm_srli_si128(low, 4));
        low = _mm_min_epi8(low, _mm_srli_si128(low, 2));
        low = _mm_min_epi8(low, _mm_srli_si128(low, 1));
        const int lowest = static_cast<signed char>(_mm_cvtsi128_si32(low) & 0xFF);
        // If no prefix takes depth below zero, no '>' was dropped for want of an open tag, and the
        // block's total in byte 31 applies. From depth 1, '>>' then '<' gives prefixes -1, -2, -1:
        // 1 - 2 < 0, so the byte walk below runs and ends at 1, not 0.
        if (depth + lowest >= 0) {
            depth += static_cast<signed char>(_mm256_extract_epi8(sum, 31));
            continue;
        }
        // marks & (0u - marks) isolates the lowest set bit, so marks are taken in text order, each
        // '>' lowering depth only while a tag is open.
        for (unsigned marks = opened | closed; marks; marks &= marks - 1) {
            if (opened & marks & (0u - marks))
                ++depth;
            else if (depth > 0)
                --depth;
        }
    }
    for (; i < n; ++i) {
        if (p[i] == '<')
            ++depth;
        else if (p[i] == '>' && depth > 0)
            --depth;
    }
    return depth;
}

__attribute__((target("avx2,bmi"))) std::size_t FindFolded(const BYTE* p, std::size_t n,
                                                            std::string_view folded,
                                                            std::size_t from,
                                                            std::size_t lastStart) {
    const std::size_t size = folded.size();
    // A word longer than the text cannot stand in it; the clamp keeps every compare inside p[0,
    // n).
    if (n < size) return npos;
    if (lastStart > n - size) lastStart = n - size;
    auto at = [&](std::size_t i) {
        for (std::size_t k = 0; k < size; ++k)
            if (FoldAscii(p[i + k]) != static_cast<BYTE>(folded[k])) return false;
        return true;
    };
    // Its first and last bytes thirty-two places at a time: a byte with the
    // 0x20 bit set is the same in both cases' test, which the comparison of
    // the whole word then sorts out.
    const BYTE first = static_cast<BYTE>(folded.front()) | 0x20;
    const BYTE end = static_cast<BYTE>(folded.back()) | 0x20;
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    const __m256i wantFirst = _mm256_set1_epi8(static_cast<char>(first));
    const __m256i wantLast = _mm256_set1_epi8(static_cast<char>(end));
    std::size_t i = from;
    // Only blocks whose 32 starts are all at most lastStart; the second load then ends at
    // lastStart + size - 1, at most n - 1.
    for (; i + 32 <= lastStart + 1; i += 32) {
        const __m256i one = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), caseBit);
        const __m256i two = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + size - 1)), caseBit);
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(one, wantFirst), _mm256_cmpeq_epi8(two, wantLast))));
        // Candidates are tried lowest bit first, so the first full match returned is the earliest.
        for (; mask; mask &= mask - 1) {
            const std::size_t j = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (at(j)) return j;
        }
    }
    for (; i <= lastStart; ++i)
        if ((p[i] | 0x20) == first && (p[i + size - 1] | 0x20) == end && at(i)) return i;
    return npos;
}

__attribute__((target("avx2,bmi"))) void MarksAfter(const BYTE* p, std::size_t from,
                                                    std::size_t n, BYTE mark,
                                                    const bool (&set)[256],
                                                    std::vector<std::size_t>& places) {
    // The set as two tables of sixteen bytes: the bit of a byte's high half
    // in the entry of its low half (bytes from 0x80 on are in no entry).
    alignas(32) BYTE lows[32] = {};
    alignas(32) BYTE highs[32] = {};
    for (int c = 0; c < 0x80; ++c)
        if (set[c]) lows[c & 0x0F] = lows[16 + (c & 0x0F)] |= static_cast<BYTE>(1u << (c >> 4));
    for (int h = 0; h < 8; ++h) highs[h] = highs[16 + h] = static_cast<BYTE>(1u << h);
    // Both tables repeat in each 16-byte half because _mm256_shuffle_epi8 looks up within each
    // half.
    const __m256i lowTable = _mm256_load_si256(reinterpret_cast<const __m256i*>(lows));
    const __m256i highTable = _mm256_load_si256(reinterpret_cast<const __m256i*>(highs));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i want = _mm256_set1_epi8(static_cast<char>(mark));
    std::size_t i = from;
    for (; i + 32 <= n; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        auto marks = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, want)));
        if (!marks) continue;
        // Loads from one byte before the block, which is why from must be at least 1, so that each
        // lane holds the byte before its own.
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i - 1));
        const __m256i lowBits = _mm256_shuffle_epi8(lowTable, _mm256_and_si256(before, nibble));
        // A byte from 0x80 on finds no bit in the second table.
        const __m256i highBits = _mm256_shuffle_epi8(
            highTable, _mm256_and_si256(_mm256_srli_epi16(before, 4), nibble));
        // The 16-bit shift above moves bits across bytes, but the 0x0F mask keeps each byte's own
        // high nibble. Marks whose previous byte finds no common bit are cleared.
        const __m256i outside =
            _mm256_cmpeq_epi8(_mm256_and_si256(lowBits, highBits), _mm256_setzero_si256());
        marks &= ~static_cast<unsigned>(_mm256_movemask_epi8(outside));
        for (; marks; marks &= marks - 1) places.push_back(i + static_cast<std::size_t>(__builtin_ctz(marks)));
    }
    for (; i < n; ++i)
        if (p[i] == mark && set[p[i - 1]] && p[i - 1] < 0x80) places.push_back(i);
}

}  // namespace wide

#else

// Nothing calls these where the processor has no wide scans.
bool HasWideScans() { return false; }

namespace wide {
// With asserts off these return the starting depth or npos, or add no places.
int TagDepthAfter(const BYTE*, std::size_t, int depth) {
    assert(false);
    return depth;
}
std::size_t FindFolded(const BYTE*, std::size_t, std::string_view, std::size_t, std::size_t) {
    assert(false);
    return npos;
}
void MarksAfter(const BYTE*, std::size_t, std::size_t, BYTE, const bool (&)[256],
                std::vector<std::size_t>&) {
    assert(false);
}
}  // namespace wide

#endif
