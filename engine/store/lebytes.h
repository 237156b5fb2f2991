// Little-endian reads and writes of the fixed-width fields inside mapped
// store bytes. The stores never cast their bytes to structs: every field goes
// through these, so layout and alignment are what the format says on any host.
// Pure functions; any thread, on bytes the caller may touch.
#pragma once

#include "base/types.h"

inline DWORD GetLE32(const BYTE* p) {
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

inline WORD GetLE16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

inline void PutLE32(BYTE* p, DWORD v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

inline void PutLE16(BYTE* p, WORD v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
