#include "bytescan.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOVRIN_WIDE_SCANS 1
// The build targets every x86-64 processor: the 32-byte scans are compiled
// for AVX2 alone and only called where the processor has it.
#define WIDE __attribute__((target("avx2")))
#endif

namespace {

bool IsPlainByte(BYTE c) { return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n'; }

bool IsPlainBytes(const BYTE* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!IsPlainByte(p[i])) return false;
    return true;
}

std::size_t FindFoldedPairBytes(const BYTE* p, std::size_t from, std::size_t last, BYTE first,
                                BYTE second, std::size_t gap) {
    for (std::size_t i = from; i <= last; ++i)
        if ((p[i] | 0x20) == first && (p[i + gap] | 0x20) == second) return i;
    return last + 1;
}

#if defined(TOVRIN_WIDE_SCANS)
// The plain bytes of a block of 32 set: printable ones are those that one
// more makes above 0x20 in signed order (0x7F and the bytes from 0x80 on
// fall below), and a tab or line end is the one byte of its low half that
// the table holds at its place (a byte from 0x80 on looks up 0).
WIDE inline __m256i PlainBytes(const BYTE* p) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i ends =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1);
    const __m256i printable =
        _mm256_cmpgt_epi8(_mm256_add_epi8(block, _mm256_set1_epi8(1)), _mm256_set1_epi8(0x20));
    return _mm256_or_si256(printable, _mm256_cmpeq_epi8(_mm256_shuffle_epi8(ends, block), block));
}

// The places of a block of 32 whose two letters match.
WIDE inline unsigned PairPlaces(const BYTE* p, std::size_t gap, __m256i first, __m256i second) {
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    const __m256i one =
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), caseBit);
    const __m256i two =
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + gap)), caseBit);
    return static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(one, first), _mm256_cmpeq_epi8(two, second))));
}
#endif

}  // namespace

bool IsPlainText(const BYTE* p, std::size_t n) {
    return HasWideScans() ? IsPlainTextAvx2(p, n) : IsPlainTextSse2(p, n);
}

bool IsPlainTextSse2(const BYTE* p, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x1F);
    const __m128i above = _mm_set1_epi8(0x7F);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    auto good = [&](std::size_t at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i printable =
            _mm_and_si128(_mm_cmpgt_epi8(block, below), _mm_cmplt_epi8(block, above));
        const __m128i ends =
            _mm_or_si128(_mm_cmpeq_epi8(block, tab),
                         _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        return _mm_or_si128(printable, ends);
    };
    // Four blocks judged together: a text is seldom anything but plain.
    for (; i + 64 <= n; i += 64) {
        const __m128i all = _mm_and_si128(_mm_and_si128(good(i), good(i + 16)),
                                          _mm_and_si128(good(i + 32), good(i + 48)));
        if (_mm_movemask_epi8(all) != 0xFFFF) return false;
    }
    for (; i + 16 <= n; i += 16)
        if (_mm_movemask_epi8(good(i)) != 0xFFFF) return false;
#endif
    return IsPlainBytes(p + i, n - i);
}

std::size_t FindFoldedPairSse2(const BYTE* p, std::size_t from, std::size_t last, BYTE first,
                               BYTE second, std::size_t gap) {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(first));
    const __m128i wantSecond = _mm_set1_epi8(static_cast<char>(second));
    for (; i <= last && last - i >= 15; i += 16) {
        const __m128i one =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), caseBit);
        const __m128i two =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + gap)), caseBit);
        const int mask = _mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(one, wantFirst), _mm_cmpeq_epi8(two, wantSecond)));
        if (mask) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    return i > last ? last + 1 : FindFoldedPairBytes(p, i, last, first, second, gap);
}

#if defined(TOVRIN_WIDE_SCANS)
WIDE bool IsPlainTextAvx2(const BYTE* p, std::size_t n) {
    std::size_t i = 0;
    // Four blocks judged together: a text is seldom anything but plain.
    for (; i + 128 <= n; i += 128) {
        const __m256i all =
            _mm256_and_si256(_mm256_and_si256(PlainBytes(p + i), PlainBytes(p + i + 32)),
                             _mm256_and_si256(PlainBytes(p + i + 64), PlainBytes(p + i + 96)));
        if (_mm256_movemask_epi8(all) != -1) return false;
    }
    for (; i + 32 <= n; i += 32)
        if (_mm256_movemask_epi8(PlainBytes(p + i)) != -1) return false;
    // The last bytes in a block that ends with them, when the text is as long.
    if (i < n && n >= 32) return _mm256_movemask_epi8(PlainBytes(p + n - 32)) == -1;
    return IsPlainBytes(p + i, n - i);
}

WIDE std::size_t FindFoldedPairAvx2(const BYTE* p, std::size_t from, std::size_t last, BYTE first,
                                    BYTE second, std::size_t gap) {
    const __m256i wantFirst = _mm256_set1_epi8(static_cast<char>(first));
    const __m256i wantSecond = _mm256_set1_epi8(static_cast<char>(second));
    std::size_t i = from;
    // Two blocks at a time: a word's letters are seldom found.
    for (; i <= last && last - i >= 63; i += 64) {
        const std::uint64_t places =
            PairPlaces(p + i, gap, wantFirst, wantSecond) |
            std::uint64_t(PairPlaces(p + i + 32, gap, wantFirst, wantSecond)) << 32;
        if (places) return i + static_cast<std::size_t>(__builtin_ctzll(places));
    }
    for (; i <= last && last - i >= 31; i += 32)
        if (const unsigned places = PairPlaces(p + i, gap, wantFirst, wantSecond))
            return i + static_cast<std::size_t>(__builtin_ctz(places));
    return i > last ? last + 1 : FindFoldedPairBytes(p, i, last, first, second, gap);
}
#else
bool IsPlainTextAvx2(const BYTE* p, std::size_t n) { return IsPlainTextSse2(p, n); }

std::size_t FindFoldedPairAvx2(const BYTE* p, std::size_t from, std::size_t last, BYTE first,
                               BYTE second, std::size_t gap) {
    return FindFoldedPairSse2(p, from, last, first, second, gap);
}
#endif

std::size_t FindFoldedPair(const BYTE* p, std::size_t from, std::size_t last, BYTE first,
                           BYTE second, std::size_t gap) {
    return HasWideScans() ? FindFoldedPairAvx2(p, from, last, first, second, gap)
                          : FindFoldedPairSse2(p, from, last, first, second, gap);
}
