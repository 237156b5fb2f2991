/*
 * Checks the byte layout of both headers against fixed expected bytes, the round trip of each
 * field through its getter, and the clamping in CountByte.
 */
#include "store/recordheaders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RecordHeaders, FileFieldsAreLittleEndianAtTheirOffsets) {
    BYTE bytes[FileRecordHeader::kSize] = {};
    FileRecordHeader h(bytes);
    h.SetParent(0x04030201);
    h.SetModified(-2);
    h.SetSize(FileRecordHeader::kHugeSize);
    h.SetAttributes(0x20);
    // Little-endian at offsets 0, 4, 8 and 12: 0x04030201 becomes 1 2 3 4, and -2 becomes FE FF FF
    // FF.
    const BYTE expected[] = {1,    2,    3,    4,    0xFE, 0xFF, 0xFF, 0xFF,
                             0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0,    0,    0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    EXPECT_EQ(h.GetParent(), 0x04030201u);
    EXPECT_EQ(h.GetModified(), -2);
    EXPECT_EQ(h.GetSize(), 0xFFFFFFFFu);
    EXPECT_EQ(h.GetAttributes(), 0x20u);
}

TEST(RecordHeaders, WordFieldsLeaveTheZeroWordAlone) {
    BYTE bytes[WordRecordHeader::kSize] = {};
    WordRecordHeader h(bytes);
    h.SetLatestFile(0x14);
    h.SetLatestCount(255);
    h.SetNewestBlock(0x0A0B0C0D);
    h.SetPending(-1);
    // A count of 255 fills only bytes 4 and 5; bytes 6 and 7 must still be zero.
    const BYTE expected[] = {0x14, 0,    0,    0,    0xFF, 0,    0,    0,
                             0x0D, 0x0C, 0x0B, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
    EXPECT_EQ(h.GetLatestFile(), 0x14u);
    EXPECT_EQ(h.GetLatestCount(), 255);
    EXPECT_EQ(h.GetNewestBlock(), 0x0A0B0C0Du);
    EXPECT_EQ(h.GetPending(), -1);
    EXPECT_FALSE(WordRecordHeader(nullptr));
}

TEST(RecordHeaders, CountByteStopsAt255) {
    EXPECT_EQ(CountByte(1), 0);
    EXPECT_EQ(CountByte(2), 1);
    // 256 occurrences give exactly 255, and any larger number is clamped to 255.
    EXPECT_EQ(CountByte(256), 255);
    EXPECT_EQ(CountByte(100000), 255);
}

}  // namespace
