// AdviseLargeBuffer: tells the kernel that a large buffer about to be filled
// is worth backing with huge pages, so that filling it takes a few page
// faults instead of one every 4 KiB (a whole-text read of a file of many
// megabytes spends much of its time there otherwise). A hint only: the
// buffer's contents and size are unchanged, and a kernel that declines or
// a buffer smaller than a huge page costs nothing. Any thread.
#pragma once

#include <cstddef>

namespace os {

void AdviseLargeBuffer(void* data, std::size_t size);

}  // namespace os
