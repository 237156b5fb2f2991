#include "os/processors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Threads that keep processors busy take them from the free ones.
TEST(Processors, BusyThreadsAreNotFree) {
    const unsigned usable = os::UsableProcessors();
    ASSERT_GE(usable, 1u);
    EXPECT_LE(os::FreeProcessors(), usable);

    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (unsigned i = 0; i < usable; ++i)
        busy.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    // Each is runnable until it is told to stop, whatever else runs.
    const unsigned whileBusy = os::FreeProcessors();
    stop = true;
    for (std::thread& t : busy) t.join();
    EXPECT_EQ(whileBusy, 0u);
}

}  // namespace
