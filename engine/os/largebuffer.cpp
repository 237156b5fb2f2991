#include "os/largebuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace os {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// A fresh mapping of size bytes (a multiple of kHugePage) at a huge page's
// boundary: one piece more is mapped and the ends beyond the boundaries
// are given back.
char* MapAligned(std::size_t size) {
    // Reserved like any allocation: a size the system cannot give fails
    // here, not later in the out-of-memory killer.
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::size_t after = kHugePage - (aligned - start);
    if (after > 0) munmap(reinterpret_cast<void*>(aligned + size), after);
    // A hint: a kernel that declines backs the buffer with small pages.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

}  // namespace

CLargeBuffer::CLargeBuffer(CLargeBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

CLargeBuffer& CLargeBuffer::operator=(CLargeBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

CLargeBuffer::~CLargeBuffer() { Release(); }

void CLargeBuffer::Release() {
    if (m_data) munmap(m_data, m_capacity);
    m_data = nullptr;
    m_size = m_capacity = 0;
}

void CLargeBuffer::Reserve(std::size_t n) {
    if (n <= m_capacity) return;
    // At least doubled, so that appending chunk by chunk maps a few times.
    std::size_t want = n > m_capacity * 2 ? n : m_capacity * 2;
    if (want > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
    want = (want + kHugePage - 1) & ~(kHugePage - 1);
    char* data = MapAligned(want);
    if (m_size > 0) std::memcpy(data, m_data, m_size);
    const std::size_t size = m_size;
    Release();
    m_data = data;
    m_size = size;
    m_capacity = want;
}

void CLargeBuffer::Resize(std::size_t n) {
    Reserve(n);
    m_size = n;
}

void CLargeBuffer::Append(const char* bytes, std::size_t n) {
    if (n > SIZE_MAX - m_size) throw std::bad_alloc();
    Reserve(m_size + n);
    if (n > 0) std::memcpy(m_data + m_size, bytes, n);
    m_size += n;
}

}  // namespace os
