#include "parallelcheck.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "os/processors.h"

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr unsigned kMaxThreads = 8;

// The threads a run takes when it does not say: the processors free now
// (on a busy machine more threads than those only take turns), at least two
// so that one long check does not hold up the rest, at most kMaxThreads.
unsigned MachineThreads() {
    const unsigned usable = std::min(kMaxThreads, os::UsableProcessors());
    return std::clamp(os::FreeProcessors(), std::min(2u, usable), usable);
}

// One RunChecks call: its candidates are claimed one at a time by whoever
// works on it. What follows stopped is guarded by the pool's lock.
struct Job {
    std::size_t count = 0;
    const ParallelCheck* work = nullptr;
    std::vector<CheckAnswer>* answers = nullptr;
    unsigned allowed = 1;  // most threads on it at once
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> last{0};
    std::atomic<bool> stopped{false};
    bool open = true;    // still offered to the pool's threads
    bool inner = false;  // made by a check: the check waits for it
    unsigned working = 0;
    std::size_t done = 0;
    std::exception_ptr failure;
};

// The threads that run every RunChecks of the process. They are started
// once and kept: a thread started per call costs a stack mapped and unmapped,
// and such changes of the address space make every other thread's page
// faults wait (the near filter's reads fault on fresh buffers all the time).
// A check may itself call RunChecks (a large file's chunks): such inner
// jobs are served first, the oldest first (the largest file's candidates
// start first), since the checks that made them wait for them; and the
// pool thread that makes one works on it too, so the pool never waits on
// itself.
class CCheckPool {
public:
    // Never destroyed: at the process's exit its threads wait for work and
    // end with the process. Joined, each would give its stack back first,
    // and each such change of the address space interrupts every processor
    // still running one of the others (about a millisecond at the exit of a
    // process that has checked).
    static CCheckPool& Instance() {
        static CCheckPool* const pool = new CCheckPool;
        return *pool;
    }

    void Run(Job& job) {
        std::unique_lock<std::mutex> guard(m_lock);
        job.inner = t_inPool;
        // Threads that are still being started serve the job as they come.
        StartThreads(job.allowed, m_threads.empty());
        m_jobs.push_back(&job);
        m_wake.notify_all();
        // Without a thread of the pool this thread decides them all.
        const bool helping = t_inPool || m_threads.empty();
        if (helping) {
            ++job.working;
            guard.unlock();
            WorkOn(job, true);
            guard.lock();
            --job.working;
        }
        while (job.open || job.working > 0) {
            m_finished.wait_for(guard, kProgressInterval);
            if (helping || !job.work->progress || job.stopped.load() ||
                (!job.open && job.working == 0))
                continue;
            const std::size_t done = job.done;
            guard.unlock();
            try {
                job.work->progress(done, job.last.load());
            } catch (...) {
                guard.lock();
                Fail(job, std::current_exception());
                continue;
            }
            guard.lock();
        }
        if (job.failure) std::rethrow_exception(job.failure);
    }

    void Prepare(unsigned wanted) {
        std::lock_guard<std::mutex> guard(m_lock);
        StartThreads(wanted, false);
    }

private:
    // Under the lock: wanted threads are to run (at most kMaxThreads). The
    // next is started here; it starts the others unless the caller waits
    // for all of them.
    void StartThreads(unsigned wanted, bool waitForAll) {
        m_wanted = std::max(m_wanted, std::min(wanted, kMaxThreads));
        if (waitForAll)
            Grow();
        else if (m_threads.size() < m_wanted)
            AddThread();
    }
    void Grow() {
        while (m_threads.size() < m_wanted && AddThread()) {
        }
    }
    bool AddThread() {
        try {
            m_threads.emplace_back([this] { Serve(); });
            return true;
        } catch (const std::system_error&) {
            // Fewer threads than asked still decide every candidate.
            m_wanted = static_cast<unsigned>(m_threads.size());
            return false;
        }
    }

    // Under the lock: the job takes no more workers and passes on its first failure.
    void Fail(Job& job, std::exception_ptr failure) {
        if (!job.failure) job.failure = failure;
        job.stopped.store(true);
        Close(job);
    }
    void Close(Job& job) {
        if (!job.open) return;
        job.open = false;
        m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        m_finished.notify_all();
    }

    // Claims and decides the job's candidates until none is left; a helping
    // caller also calls progress between them, which may stop the job.
    void WorkOn(Job& job, bool helping) {
        auto lastProgress = std::chrono::steady_clock::now();
        for (;;) {
            const std::size_t i = job.next.fetch_add(1);
            if (i >= job.count || job.stopped.load()) break;
            job.last.store(i);
            std::exception_ptr failure;
            try {
                const bool yes = job.work->check(i, job.stopped);
                if (!job.stopped.load())
                    (*job.answers)[i] = yes ? CheckAnswer::kYes : CheckAnswer::kNo;
            } catch (...) {
                failure = std::current_exception();
            }
            std::size_t done;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (failure) Fail(job, failure);
                done = ++job.done;
            }
            if (!helping || !job.work->progress || job.stopped.load() ||
                std::chrono::steady_clock::now() - lastProgress < kProgressInterval)
                continue;
            lastProgress = std::chrono::steady_clock::now();
            try {
                job.work->progress(done, i);
            } catch (...) {
                std::lock_guard<std::mutex> guard(m_lock);
                Fail(job, std::current_exception());
            }
        }
        std::lock_guard<std::mutex> guard(m_lock);
        Close(job);
    }

    // Under the lock: the oldest inner job with room for one more thread,
    // else the newest outer one.
    Job* NextJob() const {
        for (Job* job : m_jobs)
            if (job->inner && job->working < job->allowed) return job;
        for (auto it = m_jobs.rbegin(); it != m_jobs.rend(); ++it)
            if ((*it)->working < (*it)->allowed) return *it;
        return nullptr;
    }

    void Serve() {
        t_inPool = true;
        std::unique_lock<std::mutex> guard(m_lock);
        Grow();
        for (;;) {
            Job* job = nullptr;
            m_wake.wait(guard, [&] {
                job = NextJob();
                return job != nullptr;
            });
            ++job->working;
            guard.unlock();
            WorkOn(*job, false);
            guard.lock();
            if (--job->working == 0) m_finished.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;      // a job was offered
    std::condition_variable m_finished;  // a job closed or lost its last worker
    std::vector<Job*> m_jobs;            // open jobs, the newest last
    std::vector<std::thread> m_threads;
    unsigned m_wanted = 0;
    static thread_local bool t_inPool;
};

thread_local bool CCheckPool::t_inPool = false;

}  // namespace

void PrepareChecks() { CCheckPool::Instance().Prepare(MachineThreads()); }

void RunChecks(std::size_t count, const ParallelCheck& work, std::vector<CheckAnswer>& answers) {
    answers.assign(count, CheckAnswer::kUnchecked);
    if (count == 0) return;
    Job job;
    job.count = count;
    job.work = &work;
    job.answers = &answers;
    const unsigned threads = work.threads ? work.threads : MachineThreads();
    job.allowed = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    CCheckPool::Instance().Run(job);
}
