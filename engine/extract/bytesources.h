// The byte sources the chunk reader reads from most: an open file, and
// bytes already in memory. Each belongs to the reading thread; the file or
// the bytes must outlive it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/file.h"
#include "extract/chunkreader.h"

class CFileSource : public CByteSource {
public:
    explicit CFileSource(CFile& file) : m_file(file) {}
    std::size_t Read(void* dest, std::size_t count) override { return m_file.Read(dest, count); }

private:
    CFile& m_file;
};

class CMemorySource : public CByteSource {
public:
    CMemorySource(const char* bytes, std::size_t length) : m_bytes(bytes), m_nLeft(length) {}
    std::size_t Read(void* dest, std::size_t count) override {
        const std::size_t n = std::min(count, m_nLeft);
        std::memcpy(dest, m_bytes, n);
        m_bytes += n;
        m_nLeft -= n;
        return n;
    }

private:
    const char* m_bytes;
    std::size_t m_nLeft;
};
