// Running a piece of work in several child processes at once, for tests of
// what happens when processes share files. Each child runs body(index) and
// exits with its result (0 for success) without returning to the caller;
// the parent waits for all of them. Call from a single-threaded process only
// (the children copy just the calling thread).
#pragma once

#include <functional>

// Number of children that failed: exited non-zero, died, or could not start.
int RunInChildProcesses(int count, const std::function<int(int index)>& body);
