// Who holds a lock: the process that has an exclusive flock on a file, as the
// system lists it (/proc/locks), and that process's command line, so that a
// program refused by a lock can name the one in its way. Any thread.
#pragma once

#include <string>

namespace os {

// The id of a process that holds a flock on path; 0 when none is listed (or
// the system does not say).
int FindFlockHolder(const std::string& path);
// The process's command line, its arguments separated by blanks; empty when
// it cannot be read.
std::string ProcessCommandLine(int pid);

}  // namespace os
