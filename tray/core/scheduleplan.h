// When the schedule timer must look again, and which entries are due when it
// does. One precise single-shot timer is aimed at the nearest deadline, but no
// wait is longer than kMaxWaitMilliseconds: each wake compares the wall clock
// afresh, so a deadline weeks ahead, a changed clock and a suspend (after
// which the missed entries are due at once, each once) all work without a
// timer that could hold the whole wait. Entries whose next run is 45 days or
// more ahead are not armed; a later wake arms them once they come closer.
// Owned by the tray frame; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "schedule.h"

class CSchedulePlan {
public:
    static constexpr std::int64_t kHorizonSeconds = 45 * 86400;
    static constexpr std::int64_t kMaxWaitMilliseconds = 60000;

    // Finds each entry's next run after nowUnix (seconds since 1970) and keeps
    // those less than 45 days ahead.
    void Arm(const std::vector<CSchedule>& schedule, std::int64_t nowUnix);
    void Disarm();

    // Positions (from 0) of the armed entries whose deadline is at or before
    // nowUnix, in schedule order; they are no longer armed afterwards.
    std::vector<std::size_t> TakeDue(std::int64_t nowUnix);

    // The nearest deadline, and the first position armed for it.
    std::optional<std::int64_t> Deadline() const;
    std::optional<std::size_t> FirstDuePosition() const;

    // How long to wait from nowMilliseconds (since 1970) before the next
    // look; nothing when the schedule was empty at the last Arm.
    std::optional<std::int64_t> WaitMilliseconds(std::int64_t nowMilliseconds) const;

private:
    std::vector<std::optional<std::int64_t>> m_deadlines;  // by position
};
