// One entry of the tray launcher's schedule: an index document that is built
// or updated at every point of the grid start + m x interval, and the
// arithmetic that finds an entry's next run. The start is a local wall-clock
// OLE date; the grid is kept in whole seconds of the local wall clock, so a
// daily 03:00 stays at 03:00 across a daylight-saving change, and only the
// deadline of a run becomes a moment (seconds since 1970) through mktime.
// Plain values and pure functions apart from the time zone; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "criteria/oledate.h"

// The status of an OLE date as stored with it.
enum class DateStatus : std::int32_t { valid = 0, invalid = 1, null = 2 };

enum class ScheduleUnit : std::int32_t { day = 1, hour = 2, minute = 3 };

struct CSchedule {
    DATE m_start = 0.0;
    DateStatus m_startStatus = DateStatus::valid;
    std::string m_strIndex;  // raw path bytes, as typed or browsed
    std::int32_t m_nInterval = 0;
    std::int32_t m_nUnit = 0;    // a ScheduleUnit; other values are kept but never run
    bool m_bJustUpdate = false;  // update ("-u") rather than build ("-b")
    bool m_bActive = true;       // stored and read back, never tested

    bool operator==(const CSchedule&) const = default;
};

// Seconds between two runs; 0 for an unknown unit or an interval that is 0
// or negative.
std::int64_t ScheduleStepSeconds(const CSchedule& entry);

// The OLE date that an entry with an unknown unit reports as its next run:
// 13 December 1910, long past, so the entry never runs.
inline constexpr DATE kNeverRunDate = 4000.0;

// The next run on the local wall clock, in seconds of the OLE scale, for a
// wall-clock time now (same scale): the first grid point strictly after now
// for a start at or before now (so now itself, on the grid, gives the next
// point), the start itself while it lies ahead. An interval of 0 or less
// gives the start; an unknown unit gives kNeverRunDate; a start that is not a
// valid date gives nothing. Grid points beyond the last valid OLE date are
// clamped to it.
std::optional<std::int64_t> NextRunWallSeconds(const CSchedule& entry, std::int64_t nowWall);

// The same as an OLE date, for showing; nothing when the start is not valid.
std::optional<DATE> NextRunDate(const CSchedule& entry, std::int64_t nowUnix);
