/*
 * Tests the next-run arithmetic under Berlin time. A table of cases passes wall-clock nows to
 * NextRunWallSeconds and compares the results with wall-clock grid points, including both
 * daylight-saving nights, clamping, and unknown units. Further tests check that a start that is
 * not a valid date gives no run, and that NextRunDate turns a UTC moment into the expected local
 * OLE date.
 */
#include "schedule.h"

#include <gtest/gtest.h>

#include <limits>

#include "traytestsupport.h"

namespace {

// The start status keeps its default, valid, so every case reaches the arithmetic unless a test
// changes it.
CSchedule Entry(DATE start, std::int32_t interval, std::int32_t unit) {
    CSchedule e;
    e.m_start = start;
    e.m_nInterval = interval;
    e.m_nUnit = unit;
    e.m_strIndex = "/idx/a.Tov";
    return e;
}

TEST(ScheduleNextRunTest, GridPointsOfTheDesignedCases) {
    // The daylight-saving cases and the UTC conversion below depend on the Berlin zone, so each
    // test sets it first.
    UseBerlinTime();
    // The expected value for the unknown units, in the same wall seconds the function returns.
    const std::int64_t never = OleDateSeconds(kNeverRunDate);
    // It lies after every now in the table, so with a known unit it is returned as it stands. The
    // unit 4 case uses it too, showing that an unknown unit is checked before a start that lies
    // ahead.
    const DATE future = OleDateFromParts(2027, 1, 1, 3, 0, 0);
    // The expected values are wall-clock seconds. That is why both daylight-saving nights expect
    // 03:00 the next day, and why the interval-0 and negative cases expect the start itself: 03:00
    // on the OLE day zero, 30 December 1899. With the largest int32 interval in days, the grid
    // runs past the last OLE date, so the case expects that date.
    struct Case {
        const char* name;
        CSchedule entry;
        std::int64_t now;
        std::int64_t expected;
    } cases[] = {
        {"daily 03:00 seen at 15:00", Entry(TimeAlone(3, 0), 1, 1), Wall(2026, 5, 4, 15, 0),
         Wall(2026, 5, 5, 3, 0)},
        {"daily 03:00 seen at 02:59:59", Entry(TimeAlone(3, 0), 1, 1), Wall(2026, 5, 4, 2, 59, 59),
         Wall(2026, 5, 4, 3, 0)},
        {"exactly on the grid gives the next point", Entry(TimeAlone(3, 0), 1, 1),
         Wall(2026, 5, 4, 3, 0), Wall(2026, 5, 5, 3, 0)},
        {"every 2 hours from 00:30, at 13:10", Entry(TimeAlone(0, 30), 2, 2),
         Wall(2026, 5, 4, 13, 10), Wall(2026, 5, 4, 14, 30)},
        {"every 7 minutes", Entry(OleDateFromParts(2026, 5, 4, 12, 0, 0), 7, 3),
         Wall(2026, 5, 4, 12, 15), Wall(2026, 5, 4, 12, 21)},
        {"every 3 days from a dated start", Entry(OleDateFromParts(2026, 5, 1, 22, 0, 0), 3, 1),
         Wall(2026, 5, 10, 23, 0), Wall(2026, 5, 13, 22, 0)},
        {"a start ahead is the next run", Entry(future, 1, 1), Wall(2026, 5, 4, 15, 0),
         Wall(2027, 1, 1, 3, 0)},
        {"interval 0 gives the start", Entry(TimeAlone(3, 0), 0, 3), Wall(2026, 5, 4, 15, 0),
         Wall(1899, 12, 30, 3, 0)},
        {"a negative interval gives the start", Entry(TimeAlone(3, 0), -2147483647 - 1, 1),
         Wall(2026, 5, 4, 15, 0), Wall(1899, 12, 30, 3, 0)},
        {"unit 0 never runs", Entry(TimeAlone(3, 0), 1, 0), Wall(2026, 5, 4, 15, 0), never},
        {"unit 4 never runs", Entry(future, 1, 4), Wall(2026, 5, 4, 15, 0), never},
        {"a grid beyond the last date stops there",
         Entry(TimeAlone(3, 0), std::numeric_limits<std::int32_t>::max(), 1),
         Wall(2026, 5, 4, 15, 0), OleDateSeconds(kMaxOleDate)},
        // The wall clock keeps 03:00 at 03:00 over both nights the clocks change.
        {"the night the clocks go forward", Entry(TimeAlone(3, 0), 1, 1), Wall(2026, 3, 28, 15, 0),
         Wall(2026, 3, 29, 3, 0)},
        {"the night the clocks go back", Entry(TimeAlone(3, 0), 1, 1), Wall(2026, 10, 24, 15, 0),
         Wall(2026, 10, 25, 3, 0)},
    };
    for (const Case& c : cases) {
        // Names the failing case in the test output, since all cases share one loop.
        SCOPED_TRACE(c.name);
        const std::optional<std::int64_t> next = NextRunWallSeconds(c.entry, c.now);
        // ASSERT stops the case before *next is read from an empty optional.
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(*next, c.expected);
    }
}

// Both statuses that are not valid give nothing from both functions.
TEST(ScheduleNextRunTest, StartThatIsNoValidDateHasNoNextRun) {
    UseBerlinTime();
    for (DateStatus status : {DateStatus::invalid, DateStatus::null}) {
        CSchedule e = Entry(TimeAlone(3, 0), 1, 1);
        e.m_startStatus = status;
        EXPECT_FALSE(NextRunWallSeconds(e, Wall(2026, 5, 4, 15, 0)));
        EXPECT_FALSE(NextRunDate(e, Moment(2026, 5, 4, 15, 0)));
    }
    // The status is valid here, so only the finiteness check rejects the NaN start.
    CSchedule nan = Entry(std::numeric_limits<double>::quiet_NaN(), 1, 1);
    EXPECT_FALSE(NextRunWallSeconds(nan, Wall(2026, 5, 4, 15, 0)));
}

// The entry runs every 2 hours from 00:30; 11:10 UTC is 13:10 local, and the next grid point is
// 14:30.
TEST(ScheduleNextRunTest, NextRunDateIsTheWallClockDateOfNow) {
    UseBerlinTime();
    // 13:10 in Berlin's summer is 11:10 UTC.
    const std::optional<DATE> next =
        NextRunDate(Entry(TimeAlone(0, 30), 2, 2), Utc(2026, 5, 4, 11, 10));
    ASSERT_TRUE(next);
    // Checks the result both as wall seconds and as the OLE date built from its parts.
    EXPECT_EQ(OleDateSeconds(*next), Wall(2026, 5, 4, 14, 30));
    EXPECT_EQ(*next, OleDateFromParts(2026, 5, 4, 14, 30, 0));
}

}  // namespace
