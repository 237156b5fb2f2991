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

// What a watched start found: error is the errno of a start that failed (0
// once the program ran); endedStatus is non-zero when the program ended within
// the watch with a failure status (its exit status, or 128 + the signal).
struct LaunchOutcome {
    int error = 0;
    int endedStatus = 0;
};

// LaunchDetached, then watching the program for up to watchMilliseconds, so
// that one which cannot even run (the loader exits with 127 when a library
// is missing) is told from one that started. Returns as soon as the program
// ends, else when the watch is over; the program is detached and reaped
// either way. A program that ends at once with status 0 (it handed its work
// to a running copy, say) has started.
LaunchOutcome LaunchDetachedWatched(const std::vector<std::string>& argv, const std::string& folder,
                                    int watchMilliseconds);

// What the user is told when a program cannot be started: its name and the
// reason, "Could not start xdg-open: No such file or directory".
std::string LaunchFailureText(const std::string& program, int err);

using Launcher = std::function<int(const std::vector<std::string>& argv, const std::string& folder)>;
// Replaces what LaunchDetached and LaunchDetachedWatched do (the replacement's
// result is the error); an empty function restores the real one.
void SetLauncherForTests(Launcher launcher);

}  // namespace os
