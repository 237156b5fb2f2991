#include "base/cp1252.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined ones keep their own
// number.
// clang-format off
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

// One UTF-8 sequence at p (avail bytes there). Returns the bytes it takes
// when valid (cp set); minus the bytes to pass over as one broken sequence;
// 0 when a valid start is cut by the end of the data.
int DecodeOne(const unsigned char* p, std::size_t avail, char32_t& cp) {
    unsigned char b = p[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int need;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;  // overlong
        if (b == 0xED) hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;  // overlong
        if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i <= need; ++i) {
        if (static_cast<std::size_t>(i) >= avail) return 0;
        unsigned char c = p[i];
        bool ok = i == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
        if (!ok) return -i;
        cp = (cp << 6) | (c & 0x3F);
    }
    return need + 1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// How many bytes from p on are below 0x80; most text is such runs, so they
// are looked at eight bytes at a time.
std::size_t AsciiRun(const unsigned char* p, std::size_t length) {
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < length && p[i] < 0x80) ++i;
    return i;
}

}  // namespace

char32_t Cp1252ToUnicode(BYTE byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

BYTE UnicodeToCp1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<BYTE>(codePoint);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == codePoint) return static_cast<BYTE>(0x80 + i);
    return ' ';
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<BYTE>(c)));
    return out;
}

std::string TextToUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        const int n = DecodeOne(p + i, text.size() - i, cp);
        if (n <= 0) return Cp1252ToUtf8(text);
        i += static_cast<std::size_t>(n);
    }
    return std::string(text);
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out(text);
    CUtf8Decoder decoder;
    std::size_t n = decoder.Decode(out.data(), out.size());
    n += decoder.Finish(out.data() + n);
    out.resize(n);
    return out;
}

Utf8Verdict JudgeUtf8(const char* data, std::size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return Utf8Verdict::kUtf8;
    bool multiByte = false;
    std::size_t i = 0;
    while (i < length) {
        i += AsciiRun(p + i, length - i);
        if (i == length) break;
        char32_t cp;
        int n = DecodeOne(p + i, length - i, cp);
        if (n < 0) return Utf8Verdict::kNotUtf8;
        multiByte = true;
        if (n == 0) break;
        i += n;
    }
    return multiByte ? Utf8Verdict::kUtf8 : Utf8Verdict::kUndecided;
}

std::size_t Utf8CutLength(const char* data, std::size_t length) {
    // A byte from 0xC0 up never continues a sequence, so the decoder starts
    // one at each; only the last such byte can run past the end, and it is
    // kept back when all that follows it continues it.
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = length; i > 0 && length - i < CUtf8Decoder::kMaxPending; --i) {
        if (p[i - 1] < 0xC0) continue;
        char32_t cp;
        return DecodeOne(p + i - 1, length - i + 1, cp) == 0 ? length - i + 1 : 0;
    }
    return 0;
}

std::size_t CUtf8Decoder::Decode(char* data, std::size_t length) {
    assert(m_nPending == 0);
    auto* p = reinterpret_cast<unsigned char*>(data);
    std::size_t in = 0, out = 0;
    while (in < length) {
        const std::size_t ascii = AsciiRun(p + in, length - in);
        if (ascii > 0) {
            if (out != in) std::memmove(p + out, p + in, ascii);
            in += ascii;
            out += ascii;
            if (in == length) break;
        }
        char32_t cp;
        int n = DecodeOne(p + in, length - in, cp);
        if (n == 0) {
            m_nPending = length - in;
            std::memcpy(m_pending, p + in, m_nPending);
            break;
        }
        if (n < 0) {
            p[out++] = ' ';
            in += -n;
        } else if (cp == 0xFEFF) {
            // A byte-order mark (or zero-width no-break space) shows nothing.
            in += n;
        } else {
            p[out++] = UnicodeToCp1252(cp);
            in += n;
        }
    }
    return out;
}

std::size_t CUtf8Decoder::TakePending(char* dest) {
    std::size_t n = m_nPending;
    std::memcpy(dest, m_pending, n);
    m_nPending = 0;
    return n;
}

std::size_t CUtf8Decoder::Finish(char* dest) {
    if (m_nPending == 0) return 0;
    m_nPending = 0;
    *dest = ' ';
    return 1;
}
