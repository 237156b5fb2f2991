#include "os/processors.h"

#include <sched.h>

#include <fstream>
#include <string>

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
    // "procs_running N": the threads running or ready to run now, this
    // one among them.
    std::ifstream stat("/proc/stat");
    std::string key;
    unsigned long running = 0;
    while (stat >> key) {
        if (key == "procs_running") {
            if (!(stat >> running) || running == 0) return usable;
            const unsigned long others = running - 1;
            return others >= usable ? 0 : usable - static_cast<unsigned>(others);
        }
        stat.ignore(1 << 20, '\n');
    }
    return usable;
}

}  // namespace os
