// Starting another program detached from this one: an argument vector of raw
// bytes, never a shell string. The child runs in its own session, is reaped
// at once (no zombie is left behind) and inherits no descriptor of ours
// beyond standard input, output and error (every descriptor Tovrin opens is
// close-on-exec). A failed start reports the errno of the failing step, exec
// included. Tests replace the launcher with one that records its arguments.
// Any thread; the replacement is set once, before other threads launch.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace os {

// argv[0] is looked up on PATH when it holds no '/'. An empty folder keeps
// the caller's current folder. Returns 0 once the program runs, else errno
// (ENOENT for a program that is not found, EINVAL for an empty vector).
int LaunchDetached(const std::vector<std::string>& argv, const std::string& folder = {});

using Launcher = std::function<int(const std::vector<std::string>& argv, const std::string& folder)>;
// Replaces what LaunchDetached does; an empty function restores the real one.
void SetLauncherForTests(Launcher launcher);

}  // namespace os
