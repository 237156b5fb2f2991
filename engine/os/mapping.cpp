/*
 * Wraps mmap, munmap and msync for whole-file shared views and enters each new view into the
 * SIGBUS guard table, so that a file cut short reads as zeros and is marked damaged; unmapping
 * leaves the table first. A test hook can make the next mappings fail with a chosen errno before
 * mmap is tried.
 */
#include "os/mapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "os/mapguard.h"

namespace {
std::atomic<int> g_injectedErr{0};
std::atomic<int> g_injectedCount{0};
}  // namespace

void InjectMapFailure(int err, int count) {
    g_injectedErr.store(err);
    g_injectedCount.store(err ? count : 0);
}

void* MapFileRegion(int fd, std::size_t length, bool writable, int* err) {
    // The load keeps fetch_sub from running the count below zero once it is spent; a count of 2
    // fails two calls, then mmap runs again.
    if (g_injectedCount.load() > 0 && g_injectedCount.fetch_sub(1) > 0) {
        if (err) *err = g_injectedErr.load();
        return nullptr;
    }
    const int prot = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    void* base = mmap(nullptr, length, prot, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        if (err) *err = errno;
        return nullptr;
    }
    os::GuardMappedView(base, length, writable);
    return base;
}

int UnmapFileRegion(void* base, std::size_t length) {
    os::UnguardMappedView(base);
    return munmap(base, length) == 0 ? 0 : errno;
}

bool IsFileRegionDamaged(const void* base) { return os::IsMappedViewDamaged(base); }

int SyncFileRegion(void* base, std::size_t offset, std::size_t length) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // msync needs a page-aligned address: with 4096-byte pages, offset 5000 starts at 4096 and the
    // length grows by 904.
    const std::size_t start = offset - offset % page;
    char* from = static_cast<char*>(base) + start;
    return msync(from, length + (offset - start), MS_SYNC) == 0 ? 0 : errno;
}

bool GetDescriptorSize(int fd, std::uint64_t* size, int* err) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        if (err) *err = errno;
        return false;
    }
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
}
