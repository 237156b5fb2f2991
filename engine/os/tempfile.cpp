/*
 * Creates a uniquely named empty temporary file by probing up to 0x10000 four-digit hexadecimal
 * names with exclusive creation, after first serving any injected test failures.
 */
#include "os/tempfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace {
std::atomic<int> g_injectedErr{0};
std::atomic<int> g_injectedCount{0};
constexpr unsigned kNumbers = 0x10000;
}  // namespace

void InjectTempFileFailure(int err, int count) {
    g_injectedErr.store(err);
    g_injectedCount.store(err ? count : 0);
}

bool CreateTempFile(const std::string& folder, const std::string& prefix, std::string* path,
                    int* err) {
    // fetch_sub returning more than 0 means this call took one of the remaining injected failures.
    if (g_injectedCount.load() > 0 && g_injectedCount.fetch_sub(1) > 0) {
        *err = g_injectedErr.load();
        return false;
    }
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    base += prefix;

    // A random start keeps processes sharing the folder from probing the
    // same names in step.
    std::random_device random;
    // The probes wrap modulo kNumbers, so every name is tried once: from a start of 0xFFFE they
    // run FFFE, FFFF, 0000, 0001 and on.
    const unsigned start = random() % kNumbers;
    for (unsigned i = 0; i < kNumbers; ++i) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", (start + i) % kNumbers);
        const std::string name = base + digits + ".TMP";
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            *path = name;
            return true;
        }
        // Only a taken name moves on to the next number; any other error, such as a missing
        // folder, ends the search.
        if (errno != EEXIST) {
            *err = errno;
            return false;
        }
    }
    *err = EEXIST;
    return false;
}
