// What the end of a build or update does, decided from how the worker ended
// and the program's mode: whether the index is saved, whether the program
// ends and with which status, and whether the window gets its title back and
// the Search dialog opens. The end commands' handlers join the worker first,
// so the outcome is final when this is asked. Pure; any thread.
#pragma once

#include "worker/indexthreads.h"

enum class WorkerEndCommand { kBuildFinished, kUpdateFinished };

struct CWorkerEndSteps {
    bool m_bSave = false;          // save the index under its own path at once
    bool m_bSaveInIndexFolder = false;  // the user asked to save the build right away
    bool m_bFinishWindow = false;  // title and window back, then the Search dialog
    bool m_bExit = false;          // end the program
    int m_nExitStatus = 0;         // when ending; a failed save makes it 1 too
};

CWorkerEndSteps DecideWorkerEnd(WorkerEndCommand command, WorkerOutcome outcome, bool commandLine,
                                bool quiet, bool savePending);
