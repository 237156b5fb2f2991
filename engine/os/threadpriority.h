// Scheduling priority of the calling thread. Any thread.
#pragma once

namespace os {

// Moves the calling thread to the lowest priority: the idle scheduling class
// where the system allows it, else nice 19 for this thread alone. Best
// effort: a thread that cannot be lowered runs on unchanged.
void LowerCurrentThreadPriority();

}  // namespace os
