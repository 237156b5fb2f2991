// CLargeBuffer: a growable byte buffer for texts of up to many megabytes that
// are written once and then read (the whole texts of the near check). It is
// mapped in whole 2 MiB pieces that the kernel is asked to back with huge
// pages, so filling it costs a page fault per 2 MiB instead of one every
// 4 KiB: on a virtual machine a fresh small page costs about 10 us, which
// was most of a fresh text's cost. Keep one and Clear it to reuse its pages
// for the next text. Owns its mapping; used by one thread at a time.
#pragma once

#include <cstddef>

namespace os {

class CLargeBuffer {
public:
    CLargeBuffer() = default;
    CLargeBuffer(CLargeBuffer&& other) noexcept;
    CLargeBuffer& operator=(CLargeBuffer&& other) noexcept;
    CLargeBuffer(const CLargeBuffer&) = delete;
    CLargeBuffer& operator=(const CLargeBuffer&) = delete;
    ~CLargeBuffer();

    char* Data() { return m_data; }
    const char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }

    // Room for at least n bytes, the bytes so far kept; std::bad_alloc when
    // the system has no memory for it.
    void Reserve(std::size_t n);
    // Size n, growing as Reserve does; bytes past the old size are unset.
    void Resize(std::size_t n);
    void Append(const char* bytes, std::size_t n);
    // Empty, keeping the mapping for the next text.
    void Clear() { m_size = 0; }

private:
    void Release();

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace os
