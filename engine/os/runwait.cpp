/*
 * Starts a program with posix_spawn, waits for it with wait4, and fills a ChildRun with wall time,
 * exit code and the usage wait4 reports. LoadAverage and OnlineProcessors supply the system
 * context a benchmark records beside it.
 */
#include "os/runwait.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace os {

ChildRun RunAndWait(const std::vector<std::string>& args, bool quiet) {
    ChildRun run;
    if (args.empty()) return run;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Flushes every C stream first, so output the caller buffered is not written after, or mixed
    // with, the child's output.
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    // posix_spawn does not copy the caller's page tables, so a large caller
    // does not make the child look slower to start.
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // Quiet mode opens /dev/null as descriptor 1 in the child, then makes 2 a copy of it; this
    // order sends both streams there.
    if (quiet) {
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage {};
    pid_t r;
    // A signal may interrupt the wait, so it is retried until the child is reaped and its usage
    // read.
    do {
        r = ::wait4(pid, &status, 0, &usage);
    } while (r < 0 && errno == EINTR);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r < 0) return run;
    // A child ended by a signal keeps exitCode at -1 but still gets its usage figures.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakResidentBytes = std::uint64_t(usage.ru_maxrss) * 1024;  // kilobytes on Linux
    run.pageFaults = std::uint64_t(usage.ru_minflt) + std::uint64_t(usage.ru_majflt);
    run.voluntarySwitches = std::uint64_t(usage.ru_nvcsw);
    run.involuntarySwitches = std::uint64_t(usage.ru_nivcsw);
    return run;
}

void LoadAverage(double out[3]) {
    out[0] = out[1] = out[2] = 0;
    if (::getloadavg(out, 3) < 0) out[0] = out[1] = out[2] = 0;
}

int OnlineProcessors() {
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

}  // namespace os
