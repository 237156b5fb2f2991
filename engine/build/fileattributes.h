// What the walk stores of a directory entry in a FileRecordHeader: the
// attribute bits Linux can give (folder, read-only when the owner cannot
// write, hidden for a name starting with '.', archive on regular files), the
// 32-bit size (0xFFFFFFFF from 4 GiB on) and the 32-bit time. Pure functions;
// any thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/attributes.h"
#include "base/types.h"
#include "os/dirlist.h"

// The attributes of an entry named name (a link's target's type in entry).
DWORD AttributesOf(const std::string& name, const DirEntry& entry);
DWORD StoredSize(std::uint64_t size);
std::int32_t StoredTime(std::int64_t seconds);
