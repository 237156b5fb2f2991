// The one lower-casing rule of the index: single bytes, 'A'-'Z' and
// 0xC1-0xDE raised by 32, every other byte (0xC0 and 0xDF among them) kept.
// Stored word records and the stores' hash rely on exactly this fold.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

inline char LowerCaseByte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC1 && u <= 0xDE)) return static_cast<char>(u + 32);
    return c;
}

// A copy of text with every byte folded; the same length as text.
std::string LowerCaseCopy(std::string_view text);
