// OLE dates: days since 30 December 1899 as a double, the fraction being the
// time of day. Before that day the integer part counts backwards while the
// fraction still runs forwards (-1.25 is 29 December 1899, 06:00). The
// helpers turn dates into whole seconds on the same scale so that two
// moments compare exactly, and parse a date written in the user's locale or
// in ISO 8601. Pure functions apart from the local time zone and today's
// date; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "os/localtime.h"

using DATE = double;

// The range of valid OLE dates: 1 January 100 to 31 December 9999.
constexpr DATE kMinOleDate = -657434.0;
constexpr DATE kMaxOleDate = 2958465.99999;

// Days from 30 December 1899 to a date of the proleptic Gregorian calendar.
std::int64_t OleDayNumber(int year, int month, int day);
// The OLE date of a wall-clock date and time (no range check).
DATE OleDateFromParts(int year, int month, int day, int hour, int minute, int second);
// Seconds since 30 December 1899 00:00 of an OLE date, rounded to the
// second; a date outside the valid range is first clamped to it.
std::int64_t OleDateSeconds(DATE date);
// The same seconds scale for the local wall-clock time of a moment given as
// seconds since 1970 (UTC). False when it has no local time.
bool LocalOleSeconds(std::int64_t unixSeconds, std::int64_t& oleSeconds);
// The way back: the moment (seconds since 1970) at which the local wall clock
// shows the given seconds of the OLE scale (os::SecondsFromLocalTime decides
// the nights the clocks change). False outside the valid range.
bool MomentOfLocalOleSeconds(std::int64_t oleSeconds, std::int64_t& unixSeconds);
// The OLE date of a count of seconds on the same scale (exact for whole
// seconds within the valid range; clamped to it).
DATE OleDateFromSeconds(std::int64_t oleSeconds);
// The OLE date of a moment's local wall-clock time; false when it has none.
bool LocalOleDate(std::int64_t unixSeconds, DATE& date);

// Parses a date, a date and a time, or a time alone (on day 0):
//   ISO 8601   2024-03-01, 2024-03-01T10:30, 2024-03-01 10:30:15,
//              with Z or +01:00 (the moment is then shown in local time)
//   numbers    3/1/2024, 1.3.24, 3-1 (this year), in the order given
//   names      1 March 2024, Mar 1, 2024, Friday, March 1, 2024 (English)
//   time       10:30, 10:30:15, 10:30 PM
// Two-digit years below 30 are 20xx, others 19xx. False (and date
// untouched) for anything else, including dates that do not exist.
bool ParseDateTime(const std::string& text, os::DateOrder order, const os::LocalTime& today,
                   DATE& date);
