#include "parallelcheck.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr unsigned kMaxThreads = 8;

}  // namespace

void RunChecks(std::size_t count, const ParallelCheck& work, std::vector<CheckAnswer>& answers) {
    answers.assign(count, CheckAnswer::kUnchecked);
    if (count == 0) return;
    unsigned threads = work.threads ? work.threads
                                    : std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> last{0};
    std::atomic<bool> stopped{false};
    std::mutex lock;
    std::condition_variable wake;
    std::size_t done = 0;
    unsigned running = threads;
    std::exception_ptr failure;

    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count || stopped.load()) break;
            last.store(i);
            try {
                const bool yes = work.check(i, stopped);
                if (!stopped.load()) answers[i] = yes ? CheckAnswer::kYes : CheckAnswer::kNo;
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure) failure = std::current_exception();
                stopped.store(true);
            }
            std::lock_guard<std::mutex> guard(lock);
            ++done;
        }
        std::lock_guard<std::mutex> guard(lock);
        if (--running == 0) wake.notify_all();
    };

    std::vector<std::thread> pool;
    pool.reserve(threads);
    try {
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    } catch (const std::system_error&) {
        // Fewer threads than asked still decide every candidate; none at all
        // leaves the work to this thread.
        std::lock_guard<std::mutex> guard(lock);
        running -= threads - static_cast<unsigned>(pool.size());
    }
    if (pool.empty()) {
        running = 1;
        worker();
    }

    std::unique_lock<std::mutex> guard(lock);
    while (running > 0) {
        wake.wait_for(guard, kProgressInterval);
        if (running == 0 || !work.progress || stopped.load()) continue;
        const std::size_t doneNow = done;
        guard.unlock();
        try {
            work.progress(doneNow, last.load());
        } catch (...) {
            guard.lock();
            if (!failure) failure = std::current_exception();
            stopped.store(true);
            continue;
        }
        guard.lock();
    }
    guard.unlock();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}
