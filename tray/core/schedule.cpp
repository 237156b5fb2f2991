/*
 * Finds an entry's next run on a grid of whole wall-clock seconds. ScheduleStepSeconds turns
 * interval and unit into a step, and NextRunWallSeconds puts the first grid point after now onto
 * that grid. NextRunDate converts a moment to local wall seconds and turns the result back into an
 * OLE date.
 */
#include "schedule.h"

#include <cmath>

namespace {

// Indexed by m_nUnit; slot 0 is never read, since units outside 1..3 return earlier.
constexpr std::int64_t kSecondsPerUnit[] = {0, 86400, 3600, 60};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // Rounds toward minus infinity: FloorDiv(-7, 3) gives -3 where -7 / 3 gives -2.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::int64_t ScheduleStepSeconds(const CSchedule& entry) {
    if (entry.m_nUnit < 1 || entry.m_nUnit > 3 || entry.m_nInterval <= 0) return 0;
    return entry.m_nInterval * kSecondsPerUnit[entry.m_nUnit];
}

std::optional<std::int64_t> NextRunWallSeconds(const CSchedule& entry, std::int64_t nowWall) {
    if (entry.m_startStatus != DateStatus::valid || !std::isfinite(entry.m_start)) return {};
    if (entry.m_nUnit < 1 || entry.m_nUnit > 3) return OleDateSeconds(kNeverRunDate);
    const std::int64_t start = OleDateSeconds(entry.m_start);
    const std::int64_t step = ScheduleStepSeconds(entry);
    if (step <= 0 || start > nowWall) return start;
    // Both values lie within the OLE range (some 3e11 s wide) and a step is at
    // most 2^31 days, so neither the quotient nor the product can overflow.
    const std::int64_t steps = FloorDiv(nowWall - start, step) + 1;
    const std::int64_t last = OleDateSeconds(kMaxOleDate);
    // The step count is checked against the room left, so start + steps * step is computed only
    // when it stays at or below the last valid OLE date.
    if (steps > (last - start) / step) return last;
    return start + steps * step;
}

std::optional<DATE> NextRunDate(const CSchedule& entry, std::int64_t nowUnix) {
    std::int64_t nowWall = 0;
    // When the moment cannot be converted to local wall seconds there is no next run.
    if (!LocalOleSeconds(nowUnix, nowWall)) return {};
    const std::optional<std::int64_t> next = NextRunWallSeconds(entry, nowWall);
    if (!next) return {};
    return OleDateFromSeconds(*next);
}
