// The Schedule dialog's cost, offscreen: opening it on schedules of 1,000,
// 10,000 and 50,000 entries (a damaged or generated schedule file may hold
// that many), and removing every entry of the largest at once
// while it is shown.
//   schedulelist_bench
#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "schedulelistdlg.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

std::vector<CSchedule> Schedule(int count) {
    std::vector<CSchedule> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CSchedule& e = entries[static_cast<std::size_t>(i)];
        e.m_strIndex = "/data/indexes/index" + std::to_string(i) + ".Tov";
        e.m_start = 0.125 + (i % 1440) / 1440.0;  // every minute of the day
        e.m_nInterval = 1;
        e.m_nUnit = 1;
    }
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path work = fs::temp_directory_path() / ("tovrin_schedulelist_bench_" + std::to_string(getpid()));
    fs::create_directories(work);
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TOVRIN_USER_SETTINGS",
                            "TOVRIN_MACHINE_SETTINGS"})
        setenv(var, (work / var).c_str(), 1);
    QApplication app(argc, argv);
    const ScheduleClock clock = SystemScheduleClock();
    for (int count : {1000, 10000, 50000}) {
        const std::vector<CSchedule> entries = Schedule(count);
        const auto start = Clock::now();
        CScheduleListDlg dialog(entries, clock);
        std::printf("open the Schedule dialog on %6d entries: %8.1f ms\n", count, Ms(start));
        if (count == 50000) {
            dialog.show();
            QApplication::processEvents();
            dialog.List()->selectAll();
            const auto remove = Clock::now();
            dialog.OnRemove();
            QApplication::processEvents();
            std::printf("remove all %d entries at once:             %8.1f ms\n", count, Ms(remove));
        }
        std::fflush(stdout);
    }
    fs::remove_all(work);
    return 0;
}
