// RunChecks: decides count independent candidates on several threads, for a
// check that reads a file each (the near filter's whole-text reads), and
// fills one answer per candidate in the candidates' order. The calling
// thread does none of the checks: it calls progress about 20 times a second
// with how many are done and the last one started, and a progress that
// throws (a stop request) ends the run; so does a check that throws. Either
// way the threads are joined, the answers given so far stay filled in and
// the first exception passes on. The check must be callable from any
// thread, and should test stopped now and then on long work.
// Called from one thread; check runs on workers only.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

struct ParallelCheck {
    // Decides candidate i; returns early (any answer) once *stopped is set.
    std::function<bool(std::size_t i, const std::atomic<bool>& stopped)> check;
    // done of count answered; last is the candidate started most recently.
    std::function<void(std::size_t done, std::size_t last)> progress;
    // 0 takes the machine's processors, at most 8.
    unsigned threads = 0;
};

enum class CheckAnswer : char { kUnchecked, kYes, kNo };

// answers is resized to count; a check cut short by a stop stays unchecked.
void RunChecks(std::size_t count, const ParallelCheck& work, std::vector<CheckAnswer>& answers);
// Starts the threads RunChecks uses, if they are not running yet, without
// waiting for them: a caller about to run checks (a search whose phrase
// needs the text check) lets them start while it does other work.
void PrepareChecks();
