/*
 * Computes the four-byte sound-alike code: leading underscores are skipped, the next character is
 * folded and kept whole, and up to three nonzero digit codes follow from the ASCII letters after
 * it, a code equal to the previous letter's being dropped. SoundsAlike compares two such codes
 * byte for byte.
 */
#include "query/soundex.h"

#include <cstring>

namespace {

BYTE Fold(BYTE c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0xDE)) return static_cast<BYTE>(c + 0x20);
    return c;
}

bool IsAsciiLetter(BYTE c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Digit code of a folded character; 0 for vowels, h, w, y and everything that
// is not a letter a to z.
BYTE DigitCode(BYTE c) {
    static const char kCodes[] = "01230120022455012623010202";  // a..z
    if (c < 'a' || c > 'z') return 0;
    return static_cast<BYTE>(kCodes[c - 'a'] - '0');
}

}  // namespace

void SoundexCode(std::string_view word, BYTE code[4]) {
    std::size_t i = 0;
    auto at = [&](std::size_t k) -> BYTE {
        return k < word.size() ? static_cast<BYTE>(word[k]) : 0;
    };
    while (at(i) == '_') ++i;
    const BYTE first = Fold(at(i));
    std::memset(code, 0, 4);
    code[0] = first;
    if (first == 0) return;
    // prev starts at the first letter's own code, so a next letter sharing it is not written:
    // "pfister" keeps p and drops f.
    BYTE prev = DigitCode(first);
    int written = 0;
    for (++i; written < 3; ++i) {
        const BYTE c = at(i);
        // A digit, blank, non-ASCII byte, or the 0 that at() returns past the view ends the
        // digits; unwritten bytes stay 0 from the memset.
        if (!IsAsciiLetter(c)) break;
        const BYTE d = DigitCode(Fold(c));
        // A zero code is never written but still resets prev, so in "bob" the second b counts.
        if (d != 0 && d != prev) code[1 + written++] = d;
        prev = d;
    }
}

bool SoundsAlike(std::string_view a, std::string_view b) {
    BYTE ca[4];
    BYTE cb[4];
    SoundexCode(a, ca);
    SoundexCode(b, cb);
    return std::memcmp(ca, cb, 4) == 0;
}
