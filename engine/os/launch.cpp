#include "os/launch.h"

#include "os/errtext.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

extern char** environ;

namespace os {
namespace {

std::mutex g_launcherMutex;
Launcher g_launcher;

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// What travels back through the report pipe: a failed step's errno, or the
// status of a program that ended within the watch.
enum : int { kReportErrno = 1, kReportEnded = 2 };

void Report(int fd, int kind, int value) {
    int message[2] = {kind, value};
    WriteAll(fd, message, sizeof message);  // one write under PIPE_BUF: never split
}

std::int64_t MonotonicMilliseconds() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The grandchild's parent watches it for a while: only async-signal-safe
// calls, since the forked copy of a threaded program may hold any lock.
void WatchGrandchild(pid_t pid, int watchMilliseconds, int reportFd) {
    const std::int64_t end = MonotonicMilliseconds() + watchMilliseconds;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            int ended = WIFEXITED(status) ? WEXITSTATUS(status)
                        : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
            if (ended != 0) Report(reportFd, kReportEnded, ended);
            return;
        }
        if (r < 0 && errno != EINTR) return;
        if (MonotonicMilliseconds() >= end) return;
        struct timespec pause = {0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

// Runs in the grandchild's parent after fork: only async-signal-safe calls.
[[noreturn]] void ExecGrandchild(char* const* argv, const char* folder, int watchMilliseconds,
                                 int reportFd) {
    pid_t pid = ::fork();
    if (pid < 0) {
        Report(reportFd, kReportErrno, errno);
        ::_exit(1);
    }
    if (pid > 0) {
        // Once this process ends, the grandchild is init's to reap.
        if (watchMilliseconds > 0) WatchGrandchild(pid, watchMilliseconds, reportFd);
        ::_exit(0);
    }
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (folder && ::chdir(folder) != 0) {
        Report(reportFd, kReportErrno, errno);
        ::_exit(127);
    }
    ::execvp(argv[0], argv);
    Report(reportFd, kReportErrno, errno);
    ::_exit(127);
}

LaunchOutcome RealLaunch(const std::vector<std::string>& args, const std::string& folder,
                         int watchMilliseconds) {
    LaunchOutcome outcome;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        outcome.error = errno;
        return outcome;
    }
    pid_t child = ::fork();
    if (child < 0) {
        outcome.error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (child == 0) {
        ::close(fds[0]);
        ExecGrandchild(argv.data(), folder.empty() ? nullptr : folder.c_str(), watchMilliseconds,
                       fds[1]);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The grandchild's copy of the pipe closes at its exec (close-on-exec);
    // the first report is the one that counts: a failed exec is reported
    // before the watcher sees the grandchild end.
    int message[2] = {0, 0};
    ssize_t n;
    do {
        n = ::read(fds[0], message, sizeof message);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof message)) {
        if (message[0] == kReportEnded) outcome.endedStatus = message[1];
        else outcome.error = message[1] != 0 ? message[1] : ECHILD;
        return outcome;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome.error = ECHILD;
    return outcome;
}

}  // namespace

int LaunchDetached(const std::vector<std::string>& argv, const std::string& folder) {
    if (argv.empty() || argv[0].empty()) return EINVAL;
    Launcher replacement;
    {
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        replacement = g_launcher;
    }
    if (replacement) return replacement(argv, folder);
    return RealLaunch(argv, folder, 0).error;
}

LaunchOutcome LaunchDetachedWatched(const std::vector<std::string>& argv, const std::string& folder,
                                    int watchMilliseconds) {
    if (argv.empty() || argv[0].empty()) return {EINVAL, 0};
    Launcher replacement;
    {
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        replacement = g_launcher;
    }
    if (replacement) return {replacement(argv, folder), 0};
    return RealLaunch(argv, folder, watchMilliseconds);
}

std::string LaunchFailureText(const std::string& program, int err) {
    return "Could not start " + program + ": " + ErrnoText(err);
}

void SetLauncherForTests(Launcher launcher) {
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}

}  // namespace os
