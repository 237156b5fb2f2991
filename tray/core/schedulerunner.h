// The schedule while TovrinUtil runs: the entries in schedule order, the plan
// of the one timer, and the scheduled starts of the main program. Every entry
// whose time has come runs, in schedule order, each with its own update
// probe; an update whose index is in use is skipped silently until its next
// grid point. The clock is injected (milliseconds since 1970) so tests can
// move time; the Qt side owns the timer and calls Wake when it fires.
// Owned by the tray frame; one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "schedule.h"
#include "scheduleplan.h"

using ScheduleClock = std::function<std::int64_t()>;
ScheduleClock SystemScheduleClock();

struct ScheduledStart {
    enum class Outcome { started, skipped, failed };
    std::size_t position = 0;  // from 0
    Outcome outcome = Outcome::started;
    std::vector<std::string> argv;
    int err = 0;  // for failed: the launcher's errno
};

class CScheduleRunner {
public:
    CScheduleRunner(ScheduleClock clock, std::string ownFolder);

    const std::vector<CSchedule>& Schedule() const { return m_schedule; }
    // Replaces the schedule; arm false leaves the timer off (after a damaged
    // load) until the next Rearm.
    void SetSchedule(std::vector<CSchedule> schedule, bool arm);
    void Rearm();
    // No run starts afterwards until Rearm.
    void Stop();
    bool IsRunning() const { return m_bRunning; }

    // Starts every entry that is due, then aims the plan at the next runs.
    std::vector<ScheduledStart> Wake();
    // The wait before the next Wake; nothing while stopped or empty.
    std::optional<std::int64_t> WaitMilliseconds() const;

    std::int64_t NowMilliseconds() const { return m_clock(); }
    const CSchedulePlan& Plan() const { return m_plan; }

private:
    ScheduledStart RunEntry(std::size_t position);

    ScheduleClock m_clock;
    std::string m_strOwnFolder;
    std::vector<CSchedule> m_schedule;
    CSchedulePlan m_plan;
    bool m_bRunning = false;
};
