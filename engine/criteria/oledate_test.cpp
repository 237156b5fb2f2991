/*
 * Checks the conversions on both sides of day 0 and at the range limits. Parsing is tested for
 * ISO, numeric and named dates under a fixed zone, date order and today's date. Further tests
 * cover the date order of locales without a day-first format, and the trip from local wall-clock
 * seconds to moments and back across the 2026 Berlin daylight-saving changes. Tests that depend on
 * the zone or locale set TZ or LC_ALL themselves.
 */
#include "criteria/oledate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using os::DateOrder;

TEST(OleDateTest, DayNumbersAndSeconds) {
    EXPECT_EQ(OleDateFromParts(1899, 12, 30, 0, 0, 0), 0.0);
    EXPECT_EQ(OleDateFromParts(2000, 1, 1, 0, 0, 0), 36526.0);
    EXPECT_EQ(OleDateFromParts(2000, 1, 1, 18, 0, 0), 36526.75);
    // Before day 0 the fraction still counts forwards.
    EXPECT_EQ(OleDateFromParts(1899, 12, 29, 6, 0, 0), -1.25);
    // -1.25 is day -1 plus six hours forward: -86400 + 21600 = -64800 seconds.
    EXPECT_EQ(OleDateSeconds(-1.25), -86400 + 6 * 3600);
    EXPECT_EQ(OleDateSeconds(OleDateFromParts(2024, 3, 1, 23, 59, 59)),
              OleDayNumber(2024, 3, 1) * 86400 + 86399);
    // Out of range and not-a-number bounds do not overflow.
    EXPECT_EQ(OleDateSeconds(1e300), OleDateSeconds(kMaxOleDate));
    EXPECT_EQ(OleDateSeconds(-1e300), OleDateSeconds(kMinOleDate));
    // NaN maps to day 0, not to either limit.
    EXPECT_EQ(OleDateSeconds(std::nan("")), 0);
    // Seconds back to dates, on both sides of day 0.
    for (DATE date : {0.0, -1.25, 45352.5, -2.75, 1.0 / 86400})
        EXPECT_EQ(OleDateFromSeconds(OleDateSeconds(date)), date) << date;
}

TEST(OleDateTest, ParsesLocaleAndIsoTexts) {
    // The POSIX TZ string "XYZ-2" means UTC+2 with no daylight-saving rule, so "Z" and "+01:00"
    // inputs shift by fixed amounts.
    setenv("TZ", "XYZ-2", 1);  // two hours east of UTC, no daylight saving
    tzset();
    // Fixes today's year at 2025, which "3/1" picks up.
    os::LocalTime today;
    today.year = 2025;
    today.month = 6;
    today.day = 15;
    struct Case {
        const char* text;
        DateOrder order;
        DATE expected;
    } cases[] = {
        {"2024-03-01", DateOrder::monthDayYear, OleDateFromParts(2024, 3, 1, 0, 0, 0)},
        {" 2024-03-01T10:30 ", DateOrder::dayMonthYear, OleDateFromParts(2024, 3, 1, 10, 30, 0)},
        {"2024-03-01 10:30:15.25", DateOrder::dayMonthYear,
         OleDateFromParts(2024, 3, 1, 10, 30, 15)},
        {"2024-03-01T10:30:00Z", DateOrder::monthDayYear, OleDateFromParts(2024, 3, 1, 12, 30, 0)},
        {"2024-03-01T23:30:00+01:00", DateOrder::monthDayYear,
         OleDateFromParts(2024, 3, 2, 0, 30, 0)},
        {"3/1/2024", DateOrder::monthDayYear, OleDateFromParts(2024, 3, 1, 0, 0, 0)},
        {"3/1/2024", DateOrder::dayMonthYear, OleDateFromParts(2024, 1, 3, 0, 0, 0)},
        {"1.3.24", DateOrder::dayMonthYear, OleDateFromParts(2024, 3, 1, 0, 0, 0)},
        {"1.3.95", DateOrder::dayMonthYear, OleDateFromParts(1995, 3, 1, 0, 0, 0)},
        {"24/03/01", DateOrder::yearMonthDay, OleDateFromParts(2024, 3, 1, 0, 0, 0)},
        {"2024/3/1", DateOrder::dayMonthYear, OleDateFromParts(2024, 3, 1, 0, 0, 0)},
        {"3/1", DateOrder::monthDayYear, OleDateFromParts(2025, 3, 1, 0, 0, 0)},
        {"3/1/2024 10:30 PM", DateOrder::monthDayYear, OleDateFromParts(2024, 3, 1, 22, 30, 0)},
        {"3/1/2024 12:15 a.m.", DateOrder::monthDayYear, OleDateFromParts(2024, 3, 1, 0, 15, 0)},
        {"1 March 2024", DateOrder::monthDayYear, OleDateFromParts(2024, 3, 1, 0, 0, 0)},
        {"March 1, 2024", DateOrder::dayMonthYear, OleDateFromParts(2024, 3, 1, 0, 0, 0)},
        {"Fri, 1-Mar-2024 08:00", DateOrder::monthDayYear, OleDateFromParts(2024, 3, 1, 8, 0, 0)},
        {"29 Feb 2024", DateOrder::monthDayYear, OleDateFromParts(2024, 2, 29, 0, 0, 0)},
        {"Sept 2024", DateOrder::monthDayYear, OleDateFromParts(2024, 9, 1, 0, 0, 0)},
        {"10:30", DateOrder::monthDayYear, OleDateFromParts(1899, 12, 30, 10, 30, 0)},
    };
    for (const auto& c : cases) {
        DATE date = -99;
        EXPECT_TRUE(ParseDateTime(c.text, c.order, today, date)) << c.text;
        EXPECT_EQ(date, c.expected) << c.text;
    }
    // Each text fails for its own reason. The causes are a day that does not exist, trailing text,
    // hour 25, zone hour 25, four numbers, an unknown word, 13 PM, two month names, a bare year,
    // minute 60, more than nine digits, and a year past 9999.
    for (const char* text :
         {"", "   ", "not a date", "2024-02-30", "2023-02-29 x", "13/13/2024", "2024-03-01T25:00",
          "2024-03-01T10:30+25", "1/2/3/4", "3/1/2024 10:30 XM", "3/1/2024 13:00 PM", "31 Feb 2024",
          "March April 2024", "2024", "3/1/2024 10:60", "12345678901/1/1", "1/1/99999"}) {
        // The sentinel -99 lets the check below confirm that a failed parse leaves date untouched.
        DATE date = -99;
        EXPECT_FALSE(ParseDateTime(text, DateOrder::monthDayYear, today, date)) << text;
        EXPECT_EQ(date, -99) << text;
    }
}

}  // namespace

namespace {

TEST(UserDateOrderTest, LocaleWithoutDayFirstFormat) {
    // The C locale's "%m/%d/%y", and what a locale that is not installed gives.
    for (const char* locale : {"C", "xx_NOWHERE.UTF-8"}) {
        // Each locale name is set in turn, and both are expected to read month first.
        setenv("LC_ALL", locale, 1);
        EXPECT_EQ(os::UserDateOrder(), os::DateOrder::monthDayYear) << locale;
    }
}

}  // namespace

namespace {

TEST(OleDateTest, LocalSecondsBackToMomentsOverDaylightSavingNights) {
    // Berlin is UTC+1 in winter and UTC+2 in summer. In 2026 the clocks go forward on 29 March at
    // 02:00 and back on 25 October at 03:00, so 02:30 falls in the gap in March and occurs twice
    // in October.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // Gives the Unix seconds of a UTC wall time, using OLE day numbers taken as differences from
    // 1970-01-01.
    auto utc = [](int y, int mo, int d, int h, int mi) {
        return (OleDayNumber(y, mo, d) - OleDayNumber(1970, 1, 1)) * 86400 + h * 3600 + mi * 60;
    };
    struct Case {
        const char* name;
        std::int64_t wall;
        std::int64_t moment;
    } cases[] = {
        {"winter", OleDateSeconds(OleDateFromParts(2026, 1, 10, 12, 0, 0)), utc(2026, 1, 10, 11, 0)},
        {"summer", OleDateSeconds(OleDateFromParts(2026, 7, 10, 12, 0, 0)), utc(2026, 7, 10, 10, 0)},
        {"in the gap", OleDateSeconds(OleDateFromParts(2026, 3, 29, 2, 30, 0)), utc(2026, 3, 29, 1, 30)},
        {"twice: the first", OleDateSeconds(OleDateFromParts(2026, 10, 25, 2, 30, 0)),
         utc(2026, 10, 25, 0, 30)},
        {"before day 0", OleDateSeconds(-1.25), utc(1899, 12, 29, 5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t moment = 0;
        ASSERT_TRUE(MomentOfLocalOleSeconds(c.wall, moment));
        EXPECT_EQ(moment, c.moment);
        // A wall time in the gap is not on any clock; its moment, 01:30 UTC, reads back as 03:30.
        // So only the round trip is skipped.
        if (std::string(c.name) != "in the gap") {
            std::int64_t back = 0;
            ASSERT_TRUE(LocalOleSeconds(moment, back));
            EXPECT_EQ(back, c.wall);
        }
    }
    std::int64_t moment = 0;
    // One day past the last valid day is refused rather than clamped.
    EXPECT_FALSE(MomentOfLocalOleSeconds(OleDateSeconds(kMaxOleDate) + 86400, moment));
    // -1.9583333333333333 is day -1 at 23:00, and kMinOleDate checks the lower limit.
    for (DATE d : {0.0, 0.125, -1.25, -1.9583333333333333, 45000.5, kMinOleDate})
        EXPECT_EQ(OleDateSeconds(OleDateFromSeconds(OleDateSeconds(d))), OleDateSeconds(d)) << d;
    // Negative seconds map back through FloorDiv: day -1 plus 21600 seconds.
    EXPECT_EQ(OleDateFromSeconds(-64800), -1.25);
}

}  // namespace
