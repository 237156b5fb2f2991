/*
 * Turns a directory entry's type, owner write bit and name into attribute bits, and pins a 64-bit
 * size and a 64-bit time into the 32-bit fields a file record stores.
 */
#include "build/fileattributes.h"

#include <limits>

#include "store/recordheaders.h"

DWORD AttributesOf(const std::string& name, const DirEntry& entry) {
    DWORD attributes = 0;
    if (entry.type == EntryType::folder) attributes |= kAttrDirectory;
    if (entry.type == EntryType::file) attributes |= kAttrArchive;
    if (!entry.ownerWritable) attributes |= kAttrReadOnly;
    if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
    return attributes;
}

DWORD StoredSize(std::uint64_t size) {
    // Example: 5 GiB (5368709120) is above 0xFFFFFFFF and stores kHugeSize, while a size of
    // exactly 0xFFFFFFFF is cast unchanged.
    return size > 0xFFFFFFFFull ? FileRecordHeader::kHugeSize : static_cast<DWORD>(size);
}

std::int32_t StoredTime(std::int64_t seconds) {
    // The stored field is 32 bits: times outside it are pinned to its ends.
    if (seconds > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (seconds < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(seconds);
}
