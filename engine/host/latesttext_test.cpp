/*
 * Tests the one-wake-up rule of CLatestText: only the first Set after a release wakes the reader,
 * the newest text wins, a text shown at once hides an older waiting one, and a racing writer's
 * last text reaches the reader.
 */
#include "host/latesttext.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LatestText, OneWakeUpUntilTheReaderHasNothingNew) {
    CLatestText slot;
    std::string got;
    EXPECT_FALSE(slot.TakeOrRelease(got)) << "nothing set yet";
    EXPECT_TRUE(slot.Set("file 1")) << "the first text wakes the reader";
    EXPECT_FALSE(slot.Set("file 2")) << "a wake-up is outstanding";
    EXPECT_FALSE(slot.Set("file 3"));
    ASSERT_TRUE(slot.Take(got));
    EXPECT_EQ(got, "file 3") << "the latest wins";
    EXPECT_FALSE(slot.Take(got)) << "taken once";
    // Take left the reader woken, so this Set wakes nobody.
    EXPECT_FALSE(slot.Set("file 4")) << "the reader is still showing texts";
    ASSERT_TRUE(slot.TakeOrRelease(got));
    EXPECT_EQ(got, "file 4");
    EXPECT_FALSE(slot.TakeOrRelease(got)) << "nothing new: released";
    EXPECT_TRUE(slot.Set("file 5")) << "the next text wakes the reader again";
    EXPECT_EQ(slot.Get(), "file 5");
}

TEST(LatestText, ATextShownAtOnceDropsAnOlderOneStillWaiting) {
    CLatestText slot;
    std::string got;
    EXPECT_TRUE(slot.Set("Compressing Links 0 to 5000"));
    // SetShown clears the changed flag, so the waiting progress text is dropped rather than taken.
    slot.SetShown("idx.Tov - tovrin");
    EXPECT_FALSE(slot.Take(got)) << "the older text must not come back over the newer one";
    EXPECT_EQ(slot.Get(), "idx.Tov - tovrin");
}

TEST(LatestText, EveryTextOfAWriterThreadReachesTheReaderAsTheLatest) {
    CLatestText slot;
    int wakeUps = 0;
    std::thread writer([&] {
        for (int i = 0; i <= 10000; ++i)
            if (slot.Set("file " + std::to_string(i))) ++wakeUps;
    });
    std::string got, last;
    // Only Take is used while the writer runs, so the slot is never released and just the first of
    // the 10001 Sets returns true.
    for (int i = 0; i < 100; ++i)
        if (slot.Take(got)) last = got;
    writer.join();
    // If the loop already took the last text, this returns false and last keeps it.
    if (slot.TakeOrRelease(got)) last = got;
    EXPECT_EQ(last, "file 10000");
    EXPECT_EQ(wakeUps, 1) << "the reader never released the slot while the writer ran";
}

}  // namespace
