#include "workerend.h"

CWorkerEndSteps DecideWorkerEnd(WorkerEndCommand command, WorkerOutcome outcome, bool commandLine,
                                bool quiet, bool savePending) {
    CWorkerEndSteps steps;
    const bool succeeded = outcome == WorkerOutcome::kSucceeded;
    if (commandLine) {
        // An unattended run that failed must neither keep the index locked
        // nor save what the failure left.
        steps.m_bExit = true;
        steps.m_bSave = succeeded;
        steps.m_nExitStatus = succeeded ? 0 : 1;
        return steps;
    }
    steps.m_bSave = succeeded && command == WorkerEndCommand::kUpdateFinished;
    if (!quiet) {
        steps.m_bFinishWindow = true;
        steps.m_bSaveInIndexFolder = succeeded && savePending;
    }
    return steps;
}
