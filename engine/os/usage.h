// What this process has used so far, for benchmarks: peak resident memory
// and processor time (getrusage), and a resident high-water mark that can be
// reset to measure one phase (/proc/self). Any thread.
#pragma once

#include <cstdint>

namespace os {

// Peak resident memory in bytes.
std::uint64_t PeakResidentBytes();
// Processor time in user and system mode, in seconds.
double ProcessCpuSeconds();
// Page faults so far (minor and major): the pages this process touched first.
std::uint64_t PageFaultsSoFar();
// Resident memory in bytes at its highest since the last reset (or the start);
// 0 when the system does not tell.
std::uint64_t HighWaterResidentBytes();
// Starts the high-water mark afresh from the memory resident now.
void ResetHighWaterResident();

}  // namespace os
