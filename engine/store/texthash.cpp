// The text functions of CTextStorage that need no store: the designed hash,
// the compare of Find and the key of the in-memory tables.
#include "store/textstorage.h"

namespace {

BYTE FoldAZ(BYTE c) { return c >= 'A' && c <= 'Z' ? BYTE(c + 32) : c; }

}  // namespace

DWORD CTextStorage::HashValue(const char* text) {
    DWORD h = 0;
    for (const char* p = text; *p; ++p) {
        int c = static_cast<signed char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= -63 && c <= -34)) c += 32;
        h = h * 33 + DWORD(c);
    }
    return h;
}

DWORD CTextStorage::TableHash(const char* text, bool exact) {
    // FNV-1a, folded as the compare folds so that equal texts meet.
    DWORD h = 2166136261u;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(text); *p; ++p) {
        h ^= exact ? *p : FoldAZ(*p);
        h *= 16777619u;
    }
    return h;
}

bool CTextStorage::EqualNoCase(const char* a, const char* b) {
    const BYTE* p = reinterpret_cast<const BYTE*>(a);
    const BYTE* q = reinterpret_cast<const BYTE*>(b);
    for (; *p && FoldAZ(*p) == FoldAZ(*q); ++p, ++q) {
    }
    return *p == 0 && *q == 0;
}
