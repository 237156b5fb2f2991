/*
 * Runs build, update and word-count jobs with no window. RunCommandLineJob opens the index into a
 * document and either writes the counts or starts the worker. FinishCommandLineJob then waits for
 * the worker, applies the end-of-run decision a window would make, and turns it into an exit
 * status. The file also locates the program entry and detects a display from the environment.
 */
#include "commandlinejob.h"

#include <cstdlib>

#include "base/exceptions.h"
#include "documentpath.h"
#include "host/folders.h"
#include "host/tovrinapp.h"
#include "startsettings.h"
#include "tovrindoc.h"
#include "workerend.h"

std::string ProgramEntryPath() {
    try {
        return GetExecutableFolder() + kProgramEntryName;
    } catch (const CFileException&) {
        // When the executable's folder cannot be found, the bare entry name is returned.
        return kProgramEntryName;
    }
}

bool HasDisplay() {
    // A variable counts only when it is set and non-empty.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(var); value && *value) return true;
    return false;
}

int RunCommandLineJob(const CommandLine& line, CTovrinApp& host) {
    using A = CommandLine::Action;
    host.SetCommandLineMode(true);
    InitStartSettings(host);
    // As the window's open keeps it: one index is never open under two names.
    const std::string path = NormalDocumentPath(line.path);
    CTovrinDoc doc;
    // An index that cannot be opened ends each of the three actions with 1.
    if (!OpenIndexDocument(doc, path)) return 1;
    if (line.action == A::kWordCount) return WriteCommandLineWordCount(doc, host) ? 0 : 1;
    const bool build = line.action == A::kBuild;
    if (!(build ? doc.StartBuild() : doc.StartUpdate())) return 1;
    return FinishCommandLineJob(doc, build, host);
}

int FinishCommandLineJob(CTovrinDoc& doc, bool build, CTovrinApp& host) {
    doc.WaitForWorker();
    // What the worker would have posted to a window, and its handling there.
    const WorkerOutcome outcome = doc.GetWorkerOutcome();
    // Only a succeeded update is handled as update-finished; a failed update and every build,
    // succeeded or not, are handled as build-finished.
    const WorkerEndCommand command = !build && outcome == WorkerOutcome::kSucceeded
                                         ? WorkerEndCommand::kUpdateFinished
                                         : WorkerEndCommand::kBuildFinished;
    const CWorkerEndSteps steps =
        DecideWorkerEnd(command, outcome, true, host.IsQuiet(), doc.IsSavePending());
    // The save runs only when the decision asks for it; a failed save turns an exit status of 0
    // into 1.
    const bool saved = !steps.m_bSave || doc.DoFileSave();
    return steps.m_nExitStatus != 0 || !saved ? 1 : 0;
}
