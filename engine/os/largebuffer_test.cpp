#include "os/largebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr std::uintptr_t kHugePage = 2u << 20;

// Appending grows the buffer in huge-page pieces at huge-page boundaries and
// keeps every byte written so far; Clear keeps the pieces for the next text.
TEST(LargeBuffer, GrowsKeepingItsBytesAndIsReused) {
    os::CLargeBuffer buffer;
    EXPECT_EQ(buffer.Size(), 0u);
    std::string expected;
    for (int i = 0; expected.size() < 5 * kHugePage; ++i) {
        const std::string piece =
            std::to_string(i) + std::string(static_cast<std::size_t>(i % 4093), 'x');
        buffer.Append(piece.data(), piece.size());
        expected += piece;
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(buffer.Data()) % kHugePage, 0u);
        ASSERT_EQ(buffer.Capacity() % kHugePage, 0u);
    }
    ASSERT_EQ(std::string(buffer.Data(), buffer.Size()), expected);

    const char* pages = buffer.Data();
    const std::size_t capacity = buffer.Capacity();
    buffer.Clear();
    buffer.Resize(capacity);
    EXPECT_EQ(buffer.Data(), pages);

    os::CLargeBuffer moved = std::move(buffer);
    EXPECT_EQ(moved.Data(), pages);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Capacity(), 0u);
    buffer.Append("ab", 2);
    EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), "ab");
}

}  // namespace

// A size the system cannot give is refused at once, as any allocation is,
// not granted and left to the out-of-memory killer.
TEST(LargeBuffer, ASizeBeyondTheSystemsMemoryIsRefused) {
    std::ifstream policy("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    policy >> mode;
    if (mode == 1) GTEST_SKIP() << "the system grants any size";
    os::CLargeBuffer buffer;
    EXPECT_THROW(buffer.Reserve(std::size_t(64) << 40), std::bad_alloc);
    EXPECT_EQ(buffer.Capacity(), 0u);
}
