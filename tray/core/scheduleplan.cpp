/*
 * Keeps one optional deadline (seconds since 1970) per schedule position. Arm fills them from each
 * entry's next wall-clock run, TakeDue hands out and clears those that have come, and Deadline,
 * FirstDuePosition and WaitMilliseconds read the nearest one. Arm replaces every deadline, so it
 * is called again after each TakeDue to aim at the following runs.
 */
#include "scheduleplan.h"

#include <algorithm>

void CSchedulePlan::Arm(const std::vector<CSchedule>& schedule, std::int64_t nowUnix) {
    // Sized to the schedule even when the clock conversion fails, so the vector is empty only for
    // an empty schedule or after Disarm.
    m_deadlines.assign(schedule.size(), std::nullopt);
    std::int64_t nowWall = 0;
    if (!LocalOleSeconds(nowUnix, nowWall)) return;
    for (std::size_t i = 0; i < schedule.size(); ++i) {
        const std::optional<std::int64_t> next = NextRunWallSeconds(schedule[i], nowWall);
        std::int64_t moment = 0;
        if (!next || !MomentOfLocalOleSeconds(*next, moment)) continue;
        const std::int64_t span = moment - nowUnix;
        // The bound is strict, so a run at now itself stays unarmed. Example: now + 45*86400 gives
        // a span of 3888000, which is not below kHorizonSeconds, so it stays unarmed.
        if (span > 0 && span < kHorizonSeconds) m_deadlines[i] = moment;
    }
}

void CSchedulePlan::Disarm() { m_deadlines.clear(); }

std::vector<std::size_t> CSchedulePlan::TakeDue(std::int64_t nowUnix) {
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < m_deadlines.size(); ++i) {
        if (m_deadlines[i] && *m_deadlines[i] <= nowUnix) {
            due.push_back(i);
            m_deadlines[i].reset();
        }
    }
    return due;
}

std::optional<std::int64_t> CSchedulePlan::Deadline() const {
    std::optional<std::int64_t> best;
    for (const auto& d : m_deadlines)
        if (d && (!best || *d < *best)) best = d;
    return best;
}

std::optional<std::size_t> CSchedulePlan::FirstDuePosition() const {
    const std::optional<std::int64_t> best = Deadline();
    if (!best) return {};
    for (std::size_t i = 0; i < m_deadlines.size(); ++i)
        if (m_deadlines[i] == best) return i;
    return {};
}

std::optional<std::int64_t> CSchedulePlan::WaitMilliseconds(std::int64_t nowMilliseconds) const {
    if (m_deadlines.empty()) return {};
    const std::optional<std::int64_t> deadline = Deadline();
    if (!deadline) return kMaxWaitMilliseconds;
    // Example: a deadline at now+30 with nowMilliseconds at now*1000+250 gives 29750. A deadline
    // already past clamps to 0.
    return std::clamp(*deadline * 1000 - nowMilliseconds, std::int64_t{0}, kMaxWaitMilliseconds);
}
