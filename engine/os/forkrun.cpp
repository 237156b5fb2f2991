/*
 * Forks count children, each running body(index) and leaving by _exit, then waits for each started
 * child in turn and counts the starts that failed and the children that did not exit with 0.
 */
#include "os/forkrun.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

int RunInChildProcesses(int count, const std::function<int(int index)>& body) {
    std::vector<pid_t> children;
    int failed = 0;
    // Flushed now so that no buffered output is written twice by the children.
    std::fflush(nullptr);
    for (int i = 0; i < count; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            int rc = 1;
            try {
                rc = body(i);
            } catch (...) {
                // An exception leaving body ends the child with status 2, so it never unwinds into
                // the caller's code.
                rc = 2;
            }
            std::fflush(nullptr);
            ::_exit(rc);
        }
        if (pid < 0)
            ++failed;
        else
            children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    return failed;
}
