#include "os/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// Runs in the grandchild's parent after fork: only async-signal-safe calls.
[[noreturn]] void ExecGrandchild(char* const* argv, const char* folder, int reportFd) {
    pid_t pid = ::fork();
    if (pid < 0) {
        int err = errno;
        WriteAll(reportFd, &err, sizeof err);
        ::_exit(1);
    }
    if (pid > 0) ::_exit(0);  // the grandchild is now init's to reap
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (folder && ::chdir(folder) != 0) {
        int err = errno;
        WriteAll(reportFd, &err, sizeof err);
        ::_exit(127);
    }
    ::execvp(argv[0], argv);
    int err = errno;
    WriteAll(reportFd, &err, sizeof err);
    ::_exit(127);
}

int RealLaunch(const std::vector<std::string>& args, const std::string& folder) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    pid_t child = ::fork();
    if (child < 0) {
        int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return err;
    }
    if (child == 0) {
        ::close(fds[0]);
        ExecGrandchild(argv.data(), folder.empty() ? nullptr : folder.c_str(), fds[1]);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes at the grandchild's exec (close-on-exec), or carries
    // the errno of the step that failed.
    int err = 0;
    ssize_t n;
    do {
        n = ::read(fds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof err)) return err != 0 ? err : ECHILD;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ECHILD;
    return 0;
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
    return RealLaunch(argv, folder);
}

void SetLauncherForTests(Launcher launcher) {
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}

}  // namespace os
