// Wall-clock time in the user's time zone, and the order in which the user's
// locale writes the parts of a date. Plain functions over the C library's
// time zone and locale data (TZ, LC_ALL, LC_TIME, LANG); any thread, but the
// environment must not change meanwhile.
#pragma once

#include <cstdint>
#include <string>

namespace os {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local date and time of a moment given as seconds since 1970 (UTC).
// False when the C library cannot represent it.
bool LocalTimeFromSeconds(std::int64_t seconds, LocalTime& out);
// The local date and time now.
bool CurrentLocalTime(LocalTime& out);
// The moment (seconds since 1970, UTC) of a local wall-clock time, through
// mktime, so that daylight-saving rules decide. A time that occurs twice (the
// night the clocks go back) is its first occurrence; one that does not exist
// (the night they go forward) moves on by the length of the gap, as mktime
// does. The fields must name a valid date and time. False when the C library
// has no moment for it.
bool SecondsFromLocalTime(const LocalTime& local, std::int64_t& seconds);

// The local time of a moment formatted with strftime's format (names of days
// and months in the program's locale); empty when it cannot be represented.
std::string FormatLocalTime(std::int64_t seconds, const char* format);

enum class DateOrder { monthDayYear, dayMonthYear, yearMonthDay };

// The order of day, month and year in the user's date format; month, day,
// year (the C locale's) when the locale has no date format or is not
// installed.
DateOrder UserDateOrder();

}  // namespace os
