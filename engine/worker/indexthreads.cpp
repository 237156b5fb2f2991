#include "worker/indexthreads.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "base/exceptions.h"
#include "host/documentlink.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "os/threadpriority.h"

namespace {

constexpr unsigned kBuildCounts = 40019;
constexpr unsigned kBuildTime = 40020;
constexpr unsigned kOutOfMemory = 40021;
constexpr unsigned kAborted = 40022;
constexpr unsigned kUpdateCounts = 40023;
constexpr unsigned kUpdateTime = 40024;

std::time_t RealClock() { return std::time(nullptr); }

std::atomic<IndexThreadClock> s_clock{nullptr};

std::time_t Now() {
    IndexThreadClock clock = s_clock.load();
    return clock ? clock() : RealClock();
}

std::string ClosingText(unsigned countsId, unsigned timeId, const CFileIndex& index,
                        std::time_t start) {
    const std::string counts =
        FormatNumbers(LoadAppString(countsId), {index.m_nFiles, index.m_nContentFiles,
                                                index.m_nWords, index.m_nBytes});
    return counts + FormatTimeSpan(LoadAppString(timeId), static_cast<long long>(Now() - start));
}

// The failure message of a run, shown in command-line mode too; returns how
// the run ended. The stop flag is still set when a stop ended it. The status
// bar gets its first line, or the run's last progress text would go on
// telling of a file being indexed.
WorkerOutcome ReportFailure(std::exception_ptr error) {
    CTovrinApp* app = GetTovrinApp();
    std::string message = LoadAppString(kAborted);
    WorkerOutcome outcome = WorkerOutcome::kFailed;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        message = LoadAppString(kOutOfMemory);
    } catch (const CArchiveException& e) {
        // A damaged store met on the way (an update checks its stores first):
        // only a build mends it, so the user is told which file and what to do.
        message += "\n" + DamagedIndexText(e.m_strFileName);
    } catch (const CUserException&) {
        if (app->IsStopRequested()) outcome = WorkerOutcome::kStopped;
    } catch (...) {
        // Any other failure: the plain abort message.
    }
    app->SetStatusMessage(message.substr(0, message.find('\n')));
    AppMessageBox(message);
    return outcome;
}

void MarkModified(CDocumentLink* doc, bool modified) {
    if (doc) doc->SetModifiedFlag(modified);
}

void PostToFrame(unsigned command) {
    if (CMainFrameLink* frame = GetTovrinApp()->GetMainFrame()) frame->PostCommand(command);
}

void StartRun(CTovrinApp* app) {
    app->SetStopRequest(false);
    app->SetBusy(true);
}

void EndRun(CTovrinApp* app) {
    app->SetStopRequest(false);
    app->SetBusy(false);
}

}  // namespace

std::string FormatTimeSpan(const std::string& format, long long seconds) {
    if (seconds < 0) seconds = 0;
    auto twoDigits = [](long long v) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%02lld", v);
        return std::string(buffer);
    };
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        switch (format[i + 1]) {
            case 'H': out += twoDigits(seconds / 3600 % 24); break;
            case 'M': out += twoDigits(seconds / 60 % 60); break;
            case 'S': out += twoDigits(seconds % 60); break;
            case '%': out += '%'; break;
            default: out += format.substr(i, 2); break;
        }
        ++i;
    }
    return out;
}

void SetIndexThreadClock(IndexThreadClock clock) { s_clock.store(clock); }

unsigned BuildIndexThreadProc(CFileIndex* pIndex, CDocumentLink* pDoc) {
    CTovrinApp* app = GetTovrinApp();
    StartRun(app);
    MarkModified(pDoc, false);
    WorkerOutcome outcome = WorkerOutcome::kSucceeded;
    try {
        const std::time_t start = Now();
        pIndex->Build();
        MarkModified(pDoc, true);
        if (!app->IsCommandLineMode()) {
            const std::string text = ClosingText(kBuildCounts, kBuildTime, *pIndex, start);
            // Enter keeps the build unsaved: saving is the choice asked for.
            if (AppMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES && pDoc)
                pDoc->SetSavePending(true);
        }
    } catch (...) {
        MarkModified(pDoc, false);
        outcome = ReportFailure(std::current_exception());
    }
    PostToFrame(ID_BUILD_FINISHED);
    EndRun(app);
    return static_cast<unsigned>(outcome);
}

unsigned UpdateIndexThreadProc(CFileIndex* pIndex, CDocumentLink* pDoc) {
    CTovrinApp* app = GetTovrinApp();
    StartRun(app);
    // The update changes the companion files in place from its start.
    MarkModified(pDoc, true);
    WorkerOutcome outcome = WorkerOutcome::kSucceeded;
    try {
        const std::time_t start = Now();
        pIndex->Update();
        if (!app->IsCommandLineMode())
            AppMessageBox(ClosingText(kUpdateCounts, kUpdateTime, *pIndex, start), MB_OK);
    } catch (...) {
        MarkModified(pDoc, false);
        outcome = ReportFailure(std::current_exception());
    }
    // A failed update must not be saved, but its end is still handled: the
    // window title comes back, and a command-line run ends with a failure
    // instead of staying open with the index locked.
    PostToFrame(outcome == WorkerOutcome::kSucceeded ? ID_UPDATE_FINISHED : ID_BUILD_FINISHED);
    EndRun(app);
    return static_cast<unsigned>(outcome);
}

std::thread StartIndexWorker(IndexThreadProc proc, CFileIndex& index, CDocumentLink* doc,
                             std::atomic<bool>* running, std::atomic<WorkerOutcome>* outcome) {
    CTovrinApp* app = GetTovrinApp();
    if (!app->TryClaimBusy()) return {};
    if (running) running->store(true);
    try {
        return std::thread([proc, &index, doc, running, outcome] {
            os::LowerCurrentThreadPriority();
            const unsigned result = proc(&index, doc);
            if (outcome) outcome->store(static_cast<WorkerOutcome>(result));
            if (running) running->store(false);
        });
    } catch (const std::system_error&) {
        if (running) running->store(false);
        app->SetBusy(false);
        return {};
    }
}
