#include "parallelcheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Candidate i holds when i is a multiple of 3; some take long, out of order.
bool SlowCheck(std::size_t i) {
    if (i % 5 == 0) std::this_thread::sleep_for(2ms);
    return i % 3 == 0;
}

}  // namespace

TEST(RunChecks, AnswersStayInTheCandidatesOrderForAnyNumberOfThreads) {
    for (unsigned threads : {0u, 1u, 3u, 8u}) {
        for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(97)}) {
            ParallelCheck work;
            work.threads = threads;
            work.check = [](std::size_t i, const std::atomic<bool>&) { return SlowCheck(i); };
            std::vector<CheckAnswer> answers;
            RunChecks(count, work, answers);
            ASSERT_EQ(answers.size(), count);
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(answers[i], i % 3 == 0 ? CheckAnswer::kYes : CheckAnswer::kNo)
                    << i << " with " << threads << " threads";
        }
    }
}

TEST(RunChecks, AStopFromTheProgressKeepsTheAnswersGivenAndPassesOn) {
    ParallelCheck work;
    work.threads = 4;
    std::atomic<int> cutShort{0};
    work.check = [&](std::size_t i, const std::atomic<bool>& stopped) {
        // Long checks watch the stop, as a whole-text read does per chunk.
        for (int step = 0; step < 200; ++step) {
            if (stopped.load()) {
                ++cutShort;
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return i % 2 == 0;
    };
    int calls = 0;
    work.progress = [&](std::size_t done, std::size_t last) {
        EXPECT_LE(done, std::size_t(40));
        EXPECT_LT(last, std::size_t(40));
        if (++calls == 3) throw std::runtime_error("stopped");
    };
    std::vector<CheckAnswer> answers;
    EXPECT_THROW(RunChecks(40, work, answers), std::runtime_error);
    ASSERT_EQ(answers.size(), 40u);
    EXPECT_EQ(calls, 3);
    EXPECT_GT(cutShort.load(), 0);
    std::size_t unchecked = 0;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (answers[i] == CheckAnswer::kUnchecked)
            ++unchecked;
        else
            EXPECT_EQ(answers[i], i % 2 == 0 ? CheckAnswer::kYes : CheckAnswer::kNo) << i;
    }
    // A check cut short never counts as a failure to match.
    EXPECT_GE(unchecked, std::size_t(cutShort.load()));
    EXPECT_GT(unchecked, 0u);
}

TEST(RunChecks, AFailingCheckEndsTheRunWithItsException) {
    ParallelCheck work;
    work.threads = 3;
    work.check = [](std::size_t i, const std::atomic<bool>&) -> bool {
        if (i == 7) throw std::bad_alloc();
        return true;
    };
    std::vector<CheckAnswer> answers;
    EXPECT_THROW(RunChecks(50, work, answers), std::bad_alloc);
    EXPECT_EQ(answers[7], CheckAnswer::kUnchecked);
}

// A check may run checks of its own (a large file's chunks): the threads
// that wait for such inner runs work on them, so nothing waits for itself,
// and each run keeps its own answers.
TEST(RunChecks, ChecksThatRunChecksOfTheirOwn) {
    ParallelCheck outer;
    outer.check = [](std::size_t i, const std::atomic<bool>&) {
        ParallelCheck inner;
        inner.check = [i](std::size_t j, const std::atomic<bool>&) { return SlowCheck(i + j); };
        std::vector<CheckAnswer> answers;
        RunChecks(30, inner, answers);
        for (std::size_t j = 0; j < answers.size(); ++j)
            if (answers[j] != (SlowCheck(i + j) ? CheckAnswer::kYes : CheckAnswer::kNo))
                return false;
        return i % 2 == 0;
    };
    std::vector<CheckAnswer> answers;
    RunChecks(20, outer, answers);
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], i % 2 == 0 ? CheckAnswer::kYes : CheckAnswer::kNo) << i;
}

// Threads started ahead of the first run (while a search asks the index)
// serve it as they come up. In a process of its own, so that the pool is
// fresh there.
TEST(RunChecksDeathTest, ThreadsStartedAheadServeTheFirstRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PrepareChecks();
            ParallelCheck work;
            work.check = [](std::size_t i, const std::atomic<bool>&) { return SlowCheck(i); };
            std::vector<CheckAnswer> answers;
            RunChecks(200, work, answers);
            bool right = answers.size() == 200;
            for (std::size_t i = 0; right && i < answers.size(); ++i)
                right = answers[i] == (SlowCheck(i) ? CheckAnswer::kYes : CheckAnswer::kNo);
            std::exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
