// Replacing the running process by another program, as a launcher hands a
// start on to the program that does the work: the same process id, standard
// streams, environment and current folder. Call it from a process that runs
// one thread.
#pragma once

#include <string>
#include <vector>

namespace os {

// Runs path with argv (argv[0] as given, which need not be path); returns
// only when that fails, with its errno.
int ReplaceProcess(const std::string& path, const std::vector<std::string>& argv);

}  // namespace os
