/*
 * Runs DecideWorkerEnd over a table of commands, outcomes and modes, and compares each step it
 * returns with the expected one.
 */
#include "workerend.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkerEnd, StepsByOutcomeAndMode) {
    using C = WorkerEndCommand;
    using O = WorkerOutcome;
    // After the name, command and outcome come the three inputs (command line, quiet, save
    // pending); the four flags and the status after them are the expected steps.
    struct Case {
        const char* name;
        C command;
        O outcome;
        bool commandLine, quiet, pending;
        bool save, saveInFolder, finish, exit;
        int status;
    };
    // In the window, only a succeeded update saves at once, and a succeeded build saves into the
    // index folder only when that save is pending; a quiet run drops the window steps, so a quiet
    // build with a pending save saves nowhere. On the command line every row ends the program:
    // status 0 and a save on success, status 1 and no save when the worker failed or was stopped.
    const Case cases[] = {
        {"build, answered No", C::kBuildFinished, O::kSucceeded, false, false, false,
         false, false, true, false, 0},
        {"build, answered Yes", C::kBuildFinished, O::kSucceeded, false, false, true,
         false, true, true, false, 0},
        {"build stopped", C::kBuildFinished, O::kStopped, false, false, false,
         false, false, true, false, 0},
        {"update", C::kUpdateFinished, O::kSucceeded, false, false, false,
         true, false, true, false, 0},
        {"update failed", C::kBuildFinished, O::kFailed, false, false, false,
         false, false, true, false, 0},
        {"quiet update", C::kUpdateFinished, O::kSucceeded, false, true, false,
         true, false, false, false, 0},
        {"quiet build", C::kBuildFinished, O::kSucceeded, false, true, true,
         false, false, false, false, 0},
        {"-b", C::kBuildFinished, O::kSucceeded, true, false, false, true, false, false, true, 0},
        {"-u", C::kUpdateFinished, O::kSucceeded, true, false, false, true, false, false, true, 0},
        {"-b failed", C::kBuildFinished, O::kFailed, true, false, false, false, false, false, true, 1},
        {"-u failed", C::kBuildFinished, O::kFailed, true, false, false, false, false, false, true, 1},
        {"-u stopped", C::kBuildFinished, O::kStopped, true, false, false, false, false, false, true, 1},
    };
    for (const Case& c : cases) {
        // The case name is printed beside any mismatch, so a failing row can be found in the
        // table.
        const CWorkerEndSteps s = DecideWorkerEnd(c.command, c.outcome, c.commandLine, c.quiet, c.pending);
        EXPECT_EQ(s.m_bSave, c.save) << c.name;
        EXPECT_EQ(s.m_bSaveInIndexFolder, c.saveInFolder) << c.name;
        EXPECT_EQ(s.m_bFinishWindow, c.finish) << c.name;
        EXPECT_EQ(s.m_bExit, c.exit) << c.name;
        EXPECT_EQ(s.m_nExitStatus, c.status) << c.name;
    }
}

}  // namespace
