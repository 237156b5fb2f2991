/*
 * Table tests for ScanEntity and DecodeNumericEntity, covering the cut and length limits at
 * kMaxEntityName and values past the last code point.
 */
#include "extract/htmlentity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HtmlEntity, RecognisesReferences) {
    struct Case {
        std::string after;  // the bytes after '&'
        EntityScan scan;
        std::size_t nameLength;
    } cases[] = {
        {"amp;", EntityScan::kEntity, 3},
        {"eacute; x", EntityScan::kEntity, 6},
        {"#233;", EntityScan::kEntity, 4},
        {"#x41;", EntityScan::kEntity, 4},
        {"#XfF;", EntityScan::kEntity, 4},
        {"T ", EntityScan::kNone, 0},
        {" amp;", EntityScan::kNone, 0},
        {"#;", EntityScan::kNone, 0},
        {"#x;", EntityScan::kNone, 0},
        {"#12a;", EntityScan::kNone, 0},
        {"a-b;", EntityScan::kNone, 0},
        {"", EntityScan::kCut, 0},
        {"#", EntityScan::kCut, 0},
        {"eacu", EntityScan::kCut, 0},
        {std::string(31, 'a') + ";", EntityScan::kEntity, 31},
        {std::string(32, 'a') + ";", EntityScan::kNone, 0},
        {std::string(31, 'a'), EntityScan::kCut, 0},
    };
    // 31 letters then ';' is the longest accepted name; 32 letters give kNone, and 31 letters with
    // no further data give kCut.
    for (const Case& c : cases) {
        std::size_t n = 0;
        EXPECT_EQ(ScanEntity(c.after.data(), c.after.size(), &n), c.scan) << c.after;
        // nameLength is checked only for kEntity, because ScanEntity writes it only then.
        if (c.scan == EntityScan::kEntity) {
            EXPECT_EQ(n, c.nameLength) << c.after;
        }
    }
}

TEST(HtmlEntity, DecodesNumbers) {
    struct Case {
        const char* name;
        BYTE byte;
    } cases[] = {
        {"#233", 0xE9},    {"#0065", 'A'},
        {"#x41", 'A'},     {"#XE9", 0xE9},
        {"#150", 0x96},    {"#8364", 0x80},
        {"#x2014", 0x97},  {"#20013", ' '},
        {"#1114112", ' '}, {"#99999999999999999999", ' '},
        {"#x110041", ' '},
    };
    // The rows cover plain bytes, leading zeros, both hex prefixes, Windows-1252 remaps, code
    // points with no byte, and saturating overflow.
    for (const Case& c : cases) EXPECT_EQ(DecodeNumericEntity(c.name), c.byte) << c.name;
}

}  // namespace
