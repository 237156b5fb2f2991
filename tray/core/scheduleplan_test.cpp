/*
 * Checks the plan in Berlin time: the nearest deadline and its position, where the horizon and the
 * strict after-now bound cut, daylight-saving nights, capped waits, and due entries handed out
 * once each and then re-armed on the grid of whatever time the clock shows. Each case re-arms the
 * same fixture plan and relies on Arm replacing every earlier deadline.
 */
#include "scheduleplan.h"

#include <gtest/gtest.h>

#include "traytestsupport.h"

namespace {

// Only start, interval and unit are set. Every other member keeps its default.
CSchedule Entry(DATE start, std::int32_t interval, std::int32_t unit) {
    CSchedule e;
    e.m_start = start;
    e.m_nInterval = interval;
    e.m_nUnit = unit;
    return e;
}

CSchedule Once(std::int64_t moment) {
    // A dated start with an interval of 0 runs at that start only.
    std::int64_t wall = 0;
    // The start is stored as local wall-clock seconds, so the moment is converted first. This
    // keeps the deadline of Once(m) equal to m in a daylight-saving zone.
    EXPECT_TRUE(LocalOleSeconds(moment, wall));
    return Entry(OleDateFromSeconds(wall), 0, 3);
}

class SchedulePlanTest : public ::testing::Test {
protected:
    // Sets TZ for the whole process before each test, because Arm and the expected moments both
    // read local time.
    void SetUp() override { UseBerlinTime(); }
    CSchedulePlan m_plan;
};

TEST_F(SchedulePlanTest, ArmsTheNearestRunWithinFortyFiveDays) {
    const std::int64_t now = Moment(2026, 5, 4, 15, 0);
    struct Case {
        const char* name;
        std::vector<CSchedule> schedule;
        std::optional<std::int64_t> deadline;
        std::optional<std::size_t> first;
    } cases[] = {
        {"10 minutes before 2 hours", {Once(now + 7200), Once(now + 600)}, now + 600, 1},
        {"equal times: the earlier entry is first",
         {Once(now + 600), Once(now + 600)},
         now + 600,
         0},
        {"daily 03:00", {Entry(TimeAlone(3, 0), 1, 1)}, Moment(2026, 5, 5, 3, 0), 0},
        {"50 days ahead arms nothing", {Once(now + 50 * 86400)}, {}, {}},
        {"exactly 45 days is too far", {Once(now + 45 * 86400)}, {}, {}},
        {"a second less than 45 days", {Once(now + 45 * 86400 - 1)}, now + 45 * 86400 - 1, 0},
        {"a run that is past", {Once(now - 1)}, {}, {}},
        {"a run that is now", {Once(now)}, {}, {}},
        {"interval 0 with a past start", {Entry(TimeAlone(3, 0), 0, 1)}, {}, {}},
        {"unknown units", {Entry(TimeAlone(3, 0), 1, 0), Entry(TimeAlone(3, 0), 1, 4)}, {}, {}},
        {"a start that is not valid",
         {[] {
             CSchedule e = Entry(TimeAlone(3, 0), 1, 1);
             e.m_startStatus = DateStatus::invalid;
             return e;
         }()},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_plan.Arm(c.schedule, now);
        EXPECT_EQ(m_plan.Deadline(), c.deadline);
        // Among equal deadlines FirstDuePosition returns the lowest position, which is why the tie
        // case expects 0.
        EXPECT_EQ(m_plan.FirstDuePosition(), c.first);
    }
}

TEST_F(SchedulePlanTest, DeadlinesKeepTheWallClockOverDaylightSavingNights) {
    // Berlin: 29 March 2026 02:00 CET becomes 03:00 CEST; 25 October 2026
    // 03:00 CEST becomes 02:00 CET.
    struct Case {
        const char* name;
        DATE start;
        std::int64_t now;
        std::int64_t deadline;
    } cases[] = {
        {"03:00 after the clocks go forward", TimeAlone(3, 0), Utc(2026, 3, 28, 14, 0),
         Utc(2026, 3, 29, 1, 0)},
        {"03:00 after the clocks go back", TimeAlone(3, 0), Utc(2026, 10, 24, 13, 0),
         Utc(2026, 10, 25, 2, 0)},
        {"02:30 does not exist: an hour later", TimeAlone(2, 30), Utc(2026, 3, 28, 14, 0),
         Utc(2026, 3, 29, 1, 30)},
        {"02:30 happens twice: the first time", TimeAlone(2, 30), Utc(2026, 10, 24, 13, 0),
         Utc(2026, 10, 25, 0, 30)},
        {"03:00 the day after the clocks went forward", TimeAlone(3, 0), Utc(2026, 3, 29, 1, 0),
         Utc(2026, 3, 30, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Expectations are written in UTC so the offset change shows. After each switch 03:00
        // keeps its wall-clock hour, and the missing 02:30 falls on 01:30 UTC, which is 03:30 on
        // the summer clock.
        m_plan.Arm({Entry(c.start, 1, 1)}, c.now);
        EXPECT_EQ(m_plan.Deadline(), c.deadline);
    }
}

TEST_F(SchedulePlanTest, WaitsAreCappedAndAimedAtTheDeadline) {
    const std::int64_t now = Moment(2026, 5, 4, 15, 0);
    const std::int64_t nowMs = now * 1000 + 250;
    // An empty schedule leaves the deadline vector empty, the only case in which no wait is
    // returned.
    m_plan.Arm({}, now);
    EXPECT_FALSE(m_plan.WaitMilliseconds(nowMs)) << "an empty schedule needs no timer";

    m_plan.Arm({Once(now + 30)}, now);
    // 30 s minus the 250 ms already gone: 30000 - 250 = 29750.
    EXPECT_EQ(m_plan.WaitMilliseconds(nowMs), 29750);
    EXPECT_EQ(m_plan.WaitMilliseconds((now + 31) * 1000), 0) << "a deadline passed meanwhile";
    m_plan.Arm({Once(now + 600)}, now);
    // 600 s ahead would be 599750 ms, and the cap cuts that to 60000.
    EXPECT_EQ(m_plan.WaitMilliseconds(nowMs), CSchedulePlan::kMaxWaitMilliseconds);
    m_plan.Arm({Once(now + 50 * 86400)}, now);
    EXPECT_EQ(m_plan.WaitMilliseconds(nowMs), CSchedulePlan::kMaxWaitMilliseconds)
        << "entries beyond 45 days keep the clock watched";
}

TEST_F(SchedulePlanTest, EveryEntryOfATieIsDueOnce) {
    const std::int64_t now = Moment(2026, 5, 4, 15, 0);
    // Entries 0 and 2 are the same daily 03:00 run. Entry 1 is two days away, so only the tie
    // becomes due at 03:00.
    const std::vector<CSchedule> schedule = {Entry(TimeAlone(3, 0), 1, 1), Once(now + 2 * 86400),
                                             Entry(TimeAlone(3, 0), 1, 1)};
    m_plan.Arm(schedule, now);
    const std::int64_t three = Moment(2026, 5, 5, 3, 0);
    // One second early nothing is due, because a deadline counts only once nowUnix reaches it.
    EXPECT_TRUE(m_plan.TakeDue(three - 1).empty());
    EXPECT_EQ(m_plan.TakeDue(three), (std::vector<std::size_t>{0, 2}));
    // TakeDue cleared both deadlines, so a second call at the same second returns nothing until
    // Arm runs again.
    EXPECT_TRUE(m_plan.TakeDue(three).empty());
    m_plan.Arm(schedule, three);
    // Armed at 03:00 exactly, that run is not strictly ahead, so the nearest is the next night's
    // 03:00, which comes before entry 1's run later that day.
    EXPECT_EQ(m_plan.Deadline(), Moment(2026, 5, 6, 3, 0));
}

TEST_F(SchedulePlanTest, ClockJumpsRunMissedEntriesOnceAndFollowTheNewTime) {
    const std::int64_t now = Moment(2026, 5, 4, 15, 0);
    const std::vector<CSchedule> schedule = {Entry(TimeAlone(3, 0), 1, 1),
                                             Entry(TimeAlone(0, 0), 1, 2)};
    m_plan.Arm(schedule, now);

    // A suspend of three days: both entries missed several runs and are due
    // once each on waking; the next runs follow the new time.
    const std::int64_t woken = now + 3 * 86400 + 1800;
    // Only the deadlines armed before the suspend are compared, so each entry comes back once
    // however many runs it missed.
    EXPECT_EQ(m_plan.TakeDue(woken), (std::vector<std::size_t>{0, 1}));
    m_plan.Arm(schedule, woken);
    EXPECT_TRUE(m_plan.TakeDue(woken).empty());
    // Woken at 15:30, the daily run is next due the following night, so the nearest deadline is
    // 16:00 from entry 1, whose next run after 15:30 is on the hour.
    EXPECT_EQ(m_plan.Deadline(), Moment(2026, 5, 7, 16, 0));

    // The clock set back a day: the runs are aimed at the new time's grid.
    const std::int64_t back = woken - 86400;
    m_plan.Arm(schedule, back);
    // Re-arming after the clock is set back moves the deadline back a day as well, because Arm
    // keeps nothing computed from the later time.
    EXPECT_EQ(m_plan.Deadline(), Moment(2026, 5, 6, 16, 0));
}

TEST_F(SchedulePlanTest, AnEntryBeyondFortyFiveDaysIsArmedOnceItComesCloser) {
    const std::int64_t now = Moment(2026, 5, 4, 15, 0);
    const std::vector<CSchedule> schedule = {Once(now + 50 * 86400)};
    m_plan.Arm(schedule, now);
    EXPECT_FALSE(m_plan.Deadline());
    // Six days later the run is 44 days ahead, inside the horizon, so the same schedule now arms
    // it.
    m_plan.Arm(schedule, now + 6 * 86400);
    EXPECT_EQ(m_plan.Deadline(), now + 50 * 86400);
    EXPECT_EQ(m_plan.TakeDue(now + 50 * 86400), (std::vector<std::size_t>{0}));
    m_plan.Arm(schedule, now + 50 * 86400);
    EXPECT_FALSE(m_plan.Deadline()) << "an interval of 0 runs at its start only";
}

}  // namespace
