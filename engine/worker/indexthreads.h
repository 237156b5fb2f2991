// The build and update workers: the thread procedures that run
// CFileIndex::Build or CFileIndex::Update, report the outcome (a closing box
// with the counters and the time taken, or a failure message), mark the
// document and post the end command to the main frame; and the start helper
// that runs one of them on its own thread at the lowest priority.
// One worker at a time: while it runs it owns the index, and the busy flag of
// the application is set. The caller keeps the index, the document and the
// application object alive until the thread has been joined.
#pragma once

#include <atomic>
#include <ctime>
#include <string>
#include <thread>

class CFileIndex;
class CDocumentLink;

// How a run ended, as the thread procedures return it: the end handling
// decides from it whether to save and what a command-line run exits with.
enum class WorkerOutcome : unsigned { kSucceeded = 0, kFailed = 1, kStopped = 2 };

// Both return their WorkerOutcome. The document is the one that owns the
// index (null: nothing to mark). Any exception of the work is caught and
// reported here; a user exception while a stop was requested is a stop.
// An update posts ID_UPDATE_FINISHED when it succeeded; every other end of
// either run posts ID_BUILD_FINISHED, so that the end is always handled.
unsigned BuildIndexThreadProc(CFileIndex* pIndex, CDocumentLink* pDoc);
unsigned UpdateIndexThreadProc(CFileIndex* pIndex, CDocumentLink* pDoc);

using IndexThreadProc = unsigned (*)(CFileIndex*, CDocumentLink*);

// Starts proc on a new thread at the lowest priority unless a worker runs:
// the busy flag is claimed first, so a second start meanwhile is refused.
// Returns the joinable thread, or an empty (not joinable) one when refused or
// when no thread could be started. *running (when given) is true from the
// start until proc has returned; *outcome (when given) receives what proc
// returned before *running turns false.
std::thread StartIndexWorker(IndexThreadProc proc, CFileIndex& index, CDocumentLink* doc,
                             std::atomic<bool>* running = nullptr,
                             std::atomic<WorkerOutcome>* outcome = nullptr);

// The clock that times a run; tests install one (null restores the real one).
using IndexThreadClock = std::time_t (*)();
void SetIndexThreadClock(IndexThreadClock clock);

// The time-span form of the closing boxes: %H hours of the day (whole days
// are not shown), %M minutes, %S seconds, two digits each; %% a percent
// sign; anything else as it stands. A negative span counts as 0.
std::string FormatTimeSpan(const std::string& format, long long seconds);
