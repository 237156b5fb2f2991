// What this process has used so far, for benchmarks: peak resident memory
// and processor time (getrusage). Any thread.
#pragma once

#include <cstdint>

namespace os {

// Peak resident memory in bytes.
std::uint64_t PeakResidentBytes();
// Processor time in user and system mode, in seconds.
double ProcessCpuSeconds();

}  // namespace os
