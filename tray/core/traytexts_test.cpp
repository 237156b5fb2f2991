/*
 * Checks that the tray messages substitute each placeholder once, leaving "%d" and "%s" found
 * inside a filled-in path untouched. Also checks that the damaged-schedule message words its count
 * correctly for zero, one and several entries.
 */
#include "traytexts.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayTextsTest, PathsAreFilledInOnePass) {
    EXPECT_EQ(CouldNotRunMessage("/opt/a%d b%s/Tovrin", 2),
              "I could not run /opt/a%d b%s/Tovrin\nfor some reason\nThe system reported error "
              "number 2\n\nPlease report this error to us!\n\n");
    EXPECT_EQ(CouldNotRunSecondCopyMessage("/opt/Tovrin", 13),
              "I could not run /opt/Tovrin a second time\nfor some reason\nThe system reported "
              "error number 13\n\nPlease report this error to us!\n\n");
    // Placeholders with no value left stay as written, and "%x" is never filled.
    EXPECT_EQ(FillFormat("%s %d %s %d %x", {"a"}, {1}), "a 1 %s %d %x");
}

TEST(TrayTextsTest, DamagedScheduleCountsTheEntriesRead) {
    // "0 entries were read and are shown" promised a list that was empty,
    // and one entry read was told as "1 entries".
    const struct {
        std::size_t read;
        const char* told;
    } cases[] = {
        {0, "\n\nNo entry could be read; the Schedule dialog shows none. No scheduled run"},
        {1, "\n\n1 entry was read and is shown in the Schedule dialog. No scheduled run"},
        {7, "\n\n7 entries were read and are shown in the Schedule dialog. No scheduled run"},
    };
    for (const auto& c : cases) {
        const std::string text = DamagedScheduleMessage("/h/schedule.dat", "it ends early", c.read);
        EXPECT_NE(text.find(c.told), std::string::npos) << text;
        // rfind with position 0 can only match at the start, so this checks that the message opens
        // with the file and the reason.
        EXPECT_EQ(text.rfind("The schedule file /h/schedule.dat could not be read completely: it "
                             "ends early.", 0),
                  0u);
    }
}

}  // namespace
