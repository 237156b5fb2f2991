#include "os/memoryadvice.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace os {

namespace {

constexpr std::uintptr_t kHugePage = 2u << 20;

}  // namespace

void AdviseLargeBuffer(void* data, std::size_t size) {
    // Only the whole pages inside the buffer: its edges may share a page
    // with other allocations.
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (end <= begin || end - begin < kHugePage) return;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace os
