/*
 * Checks OemToAnsi on sample bytes: ASCII stays as it is, accented DOS letters map to their
 * Windows-1252 bytes, and box-drawing bytes become blanks.
 */
#include "extract/doscodepage.h"

#include <gtest/gtest.h>

namespace {

TEST(DosCodePage, ConvertsToWindows1252) {
    struct Case {
        BYTE oem, ansi;
    } cases[] = {
        {'A', 'A'},   {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x84, 0xE4}, {0x8E, 0xC4},
        {0x94, 0xF6}, {0x99, 0xD6}, {0x9A, 0xDC}, {0x9F, 0x83}, {0xA4, 0xF1}, {0xE1, 0xDF},
        {0xFF, 0xA0}, {0xB3, ' '},  {0xC4, ' '},  {0xDB, ' '},  {0xD5, ' '},
    };
    for (const Case& c : cases) EXPECT_EQ(OemToAnsi(c.oem), c.ansi) << std::hex << unsigned(c.oem);
}

}  // namespace
