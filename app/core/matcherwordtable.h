// A word-character table for the matcher tests: letters, digits and the
// accented range, plus the extra characters given. Tests only.
#pragma once

#include "base/types.h"

struct MatcherWordTable {
    BYTE chars[256] = {};
    explicit MatcherWordTable(const char* extra = "") {
        for (int c = 0; c < 256; ++c)
            chars[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c >= 0xC0;
        for (const char* p = extra; *p; ++p) chars[static_cast<BYTE>(*p)] = 1;
    }
};
