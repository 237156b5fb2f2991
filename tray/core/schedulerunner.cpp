/*
 * Ties the plan to an injected clock and to starting the main program. Rearm and Wake arm the plan
 * at the clock's current second, and Wake first starts each due position through RunEntry. Stop
 * clears the plan and makes Wake and WaitMilliseconds return nothing until Rearm. SetSchedule
 * replaces the entries and then either rearms or stops.
 */
#include "schedulerunner.h"

#include <chrono>

#include "os/launch.h"
#include "suiteprograms.h"

namespace {

// Rounds toward minus infinity, so -1 ms gives second -1 and 1999 ms gives second 1. Plain
// division would round negative values toward zero.
std::int64_t FloorSeconds(std::int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }

}  // namespace

ScheduleClock SystemScheduleClock() {
    return [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
}

CScheduleRunner::CScheduleRunner(ScheduleClock clock, std::string ownFolder)
    : m_clock(std::move(clock)), m_strOwnFolder(std::move(ownFolder)) {}

void CScheduleRunner::SetSchedule(std::vector<CSchedule> schedule, bool arm) {
    m_schedule = std::move(schedule);
    if (arm)
        Rearm();
    else
        Stop();
}

void CScheduleRunner::Rearm() {
    m_bRunning = true;
    m_plan.Arm(m_schedule, FloorSeconds(m_clock()));
}

void CScheduleRunner::Stop() {
    m_bRunning = false;
    m_plan.Disarm();
}

std::vector<ScheduledStart> CScheduleRunner::Wake() {
    std::vector<ScheduledStart> starts;
    if (!m_bRunning) return starts;
    const std::int64_t now = FloorSeconds(m_clock());
    for (std::size_t position : m_plan.TakeDue(now)) starts.push_back(RunEntry(position));
    // Arming after TakeDue at the same second is safe because the taken deadlines were cleared and
    // each entry's next run must lie strictly after now.
    m_plan.Arm(m_schedule, now);
    return starts;
}

std::optional<std::int64_t> CScheduleRunner::WaitMilliseconds() const {
    if (!m_bRunning) return {};
    return m_plan.WaitMilliseconds(m_clock());
}

ScheduledStart CScheduleRunner::RunEntry(std::size_t position) {
    const CSchedule& entry = m_schedule[position];
    ScheduledStart start;
    start.position = position;
    // Only update runs are probed. A failed probe skips the launch, and the Arm in Wake still aims
    // the entry at its next run.
    if (entry.m_bJustUpdate && !IndexFreeForUpdate(entry.m_strIndex)) {
        start.outcome = ScheduledStart::Outcome::skipped;
        return start;
    }
    start.argv = ScheduledRunArguments(SuiteProgramPath(kMainProgram, m_strOwnFolder), entry);
    start.err = os::LaunchDetached(start.argv);
    start.outcome =
        start.err == 0 ? ScheduledStart::Outcome::started : ScheduledStart::Outcome::failed;
    return start;
}
