// Shared memory mappings of an open descriptor's file (mmap, munmap, msync),
// and the size of the file behind a descriptor. The descriptor stays owned by
// the caller; a mapping outlives nothing but its own unmapping. Each region
// is guarded against the file being cut short (os/mapguard.h). Any thread.
// Failures return the errno value instead of throwing.
#pragma once

#include <cstddef>
#include <cstdint>

// Maps length bytes of fd from offset 0, shared with the file, readable and
// also writable when writable is set. Null and *err on failure.
void* MapFileRegion(int fd, std::size_t length, bool writable, int* err);
// 0 or the errno value.
int UnmapFileRegion(void* base, std::size_t length);
// Whether the file behind the region was cut short under a read of it: the
// read found zeros instead of a signal (os/mapguard.h).
bool IsFileRegionDamaged(const void* base);
// Writes the changed pages of [base + offset, base + offset + length) to the
// file and waits for it; the start is rounded down to a page. 0 or errno.
int SyncFileRegion(void* base, std::size_t offset, std::size_t length);
// Size of the file behind fd; false and *err on failure.
bool GetDescriptorSize(int fd, std::uint64_t* size, int* err);

// Tests: the next `count` calls of MapFileRegion fail with err (0 clears).
void InjectMapFailure(int err, int count = 1);
