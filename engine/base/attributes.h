// The attribute bits of file, folder and volume records, which the walk
// stores and the search criteria mask tests; one list for every part that
// needs them.
#pragma once

#include "base/types.h"

enum : DWORD {
    kAttrReadOnly = 0x1,
    kAttrHidden = 0x2,
    kAttrSystem = 0x4,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrCompressed = 0x800,
    // In the criteria mask: files having every other bit of the mask fail.
    kAttrNegate = 0x10000000,
};
