#include "os/processors.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace os {

unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

unsigned FreeProcessors() {
    const unsigned usable = UsableProcessors();
    // "/proc/loadavg" holds "R/T": R threads running or ready to run now,
    // this one among them. The same count in /proc/stat costs a sum over
    // every processor's times and interrupts, and each parallel check asks.
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return usable;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return usable;
    text[n] = 0;
    const char* slash = std::strchr(text, '/');
    if (!slash) return usable;
    const char* digits = slash;
    while (digits > text && digits[-1] >= '0' && digits[-1] <= '9') --digits;
    const unsigned long running = std::strtoul(digits, nullptr, 10);
    if (digits == slash || running == 0) return usable;
    const unsigned long others = running - 1;
    return others >= usable ? 0 : usable - static_cast<unsigned>(others);
}

}  // namespace os
