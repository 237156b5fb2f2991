/*
 * Checks that a saved placement is stored as the little-endian 44-byte value, and that Load brings
 * it back with its rectangle in the normal show state. It also checks that empty, inverted,
 * absurdly large and short stored values all load as none.
 */
#include "windowplacement.h"

#include "appsettingstest.h"
#include "registry.h"

using WindowPlacementTest = AppSettingsTest;

TEST_F(WindowPlacementTest, ComesBackNormalAndRefusesDamage) {
    WindowPlacement closed;
    closed.showCommand = WindowPlacement::kShowMaximized;
    closed.flags = 2;
    closed.left = 10, closed.top = 20, closed.right = 810, closed.bottom = 620;
    ASSERT_TRUE(closed.Save());
    std::uint8_t raw[44] = {};
    // Reads the raw bytes to check the layout: byte 0 is the low byte of the length and byte 28
    // the low byte of left.
    ASSERT_TRUE(RegReadBinary(RegRoot::CurrentUser, "", "WindowPlacement", raw, 44));
    EXPECT_EQ(raw[0], 44);  // length first, little-endian
    EXPECT_EQ(raw[28], 10);
    auto back = WindowPlacement::Load();
    ASSERT_TRUE(back);
    // Saved as maximised with flags 2, the placement loads as normal with flags 0.
    EXPECT_EQ(back->showCommand, WindowPlacement::kShowNormal);
    EXPECT_EQ(back->flags, 0u);
    EXPECT_EQ(back->right, 810);

    struct Case {
        const char* name;
        std::int32_t left, top, right, bottom;
    };
    for (const Case& c : {Case{"empty", 5, 5, 5, 100}, Case{"inverted", 50, 50, 10, 10},
                          Case{"absurd", 0, 0, 1 << 30, 400}}) {
        // Each case is saved over the one before, so Load sees only that case's rectangle.
        WindowPlacement bad;
        bad.left = c.left, bad.top = c.top, bad.right = c.right, bad.bottom = c.bottom;
        ASSERT_TRUE(bad.Save());
        EXPECT_FALSE(WindowPlacement::Load()) << c.name;
    }
    // Three bytes are stored where Load reads 44.
    ASSERT_TRUE(RegWriteBinary(RegRoot::CurrentUser, "", "WindowPlacement", "abc", 3));
    EXPECT_FALSE(WindowPlacement::Load()) << "short value";
}
