/*
 * Classifies the bytes after '&' as an HTML character reference or not, and decodes numeric
 * references to one Windows-1252 byte.
 */
#include "extract/htmlentity.h"

#include <cassert>

#include "base/cp1252.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

}  // namespace

EntityScan ScanEntity(const char* text, std::size_t length, std::size_t* nameLength) {
    // Where the name's own characters begin, after "#" or "#x".
    std::size_t first = 0;
    bool (*isNameChar)(char) = nullptr;
    // Nothing follows the '&' yet, so more data could still make a reference.
    if (length == 0) return EntityScan::kCut;
    if (text[0] == '#') {
        if (length < 2) return EntityScan::kCut;
        if (text[1] == 'x' || text[1] == 'X') {
            first = 2;
            isNameChar = IsHexDigit;
        } else {
            first = 1;
            isNameChar = IsDigit;
        }
    } else if (IsAlpha(text[0])) {
        // The lambda captures nothing, so it converts to the plain function pointer.
        isNameChar = [](char c) { return IsAlpha(c) || IsDigit(c); };
    } else {
        return EntityScan::kNone;
    }
    std::size_t i = first;
    while (i < length && i < kMaxEntityName && isNameChar(text[i])) ++i;
    // Running out of data before a byte that is not part of the name gives kCut. The loop stops at
    // kMaxEntityName, so a longer name meets a name byte here instead of ';' and gets kNone. The
    // count includes "#" or "#x".
    if (i == length) return EntityScan::kCut;
    if (text[i] != ';' || i == first) return EntityScan::kNone;
    *nameLength = i;
    return EntityScan::kEntity;
}

BYTE DecodeNumericEntity(const char* name) {
    assert(name[0] == '#');
    // Saturates well above the last code point, so long digit runs stay
    // above it instead of wrapping round to a letter.
    constexpr unsigned long kCeiling = 0x110000;
    unsigned long value = 0;
    if (name[1] == 'x' || name[1] == 'X') {
        for (const char* p = name + 2; IsHexDigit(*p); ++p)
            value = value >= kCeiling ? kCeiling : value * 16 + HexValue(*p);
    } else {
        for (const char* p = name + 1; IsDigit(*p); ++p)
            value = value >= kCeiling ? kCeiling : value * 10 + (*p - '0');
    }
    if (value <= 0xFF) return static_cast<BYTE>(value);
    if (value >= kCeiling) return ' ';
    // From 256 up to just below the ceiling, the byte comes from UnicodeToCp1252; "#8364" gives
    // 0x80 in the tests.
    return UnicodeToCp1252(static_cast<char32_t>(value));
}
