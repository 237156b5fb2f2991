/*
 * Reads this process's resource use. getrusage supplies peak memory, processor time and page
 * faults, each 0 when the call fails. /proc/self supplies a high-water mark that can be reset.
 */
#include "os/usage.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace os {

std::uint64_t PeakResidentBytes() {
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux reports kilobytes
}

double ProcessCpuSeconds() {
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::uint64_t PageFaultsSoFar() {
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return std::uint64_t(usage.ru_minflt) + std::uint64_t(usage.ru_majflt);
}

std::uint64_t HighWaterResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The VmHWM line holds a kilobyte count after spaces; stoull skips the leading spaces and
        // stops at " kB".
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;  // kB
    }
    return 0;
}

void ResetHighWaterResident() {
    // "5" resets the peak resident size to the present one.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace os
