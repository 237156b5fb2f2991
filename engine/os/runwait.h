// Running another program and waiting for it, for the benchmarks that time
// what a user waits for: a fresh process from its start to its exit, with
// what the system says the whole process used (wait4), as a tool that times
// a command would see it. Call from one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

struct ChildRun {
    int exitCode = -1;          // the exit status; -1 when it did not exit normally or start
    double wallSeconds = 0;     // from just before the start to the reaping
    double cpuSeconds = 0;      // user and system time of the child
    std::uint64_t peakResidentBytes = 0;
    std::uint64_t pageFaults = 0;  // minor and major: pages the child touched first
    std::uint64_t voluntarySwitches = 0;    // the child waited for something
    std::uint64_t involuntarySwitches = 0;  // the child was preempted
};

// Runs argv (argv[0] a path, never a shell string) with the caller's
// standard streams (or, quiet, with its output and errors going nowhere) and
// environment, and waits until it ends.
ChildRun RunAndWait(const std::vector<std::string>& argv, bool quiet = false);

// The system's load averages over 1, 5 and 15 minutes (zeros when unknown)
// and the number of processors online.
void LoadAverage(double out[3]);
int OnlineProcessors();

}  // namespace os
