/*
 * Tests the build and update thread procedures, the start helper and the time-span formatter in a
 * WorkerTestEnv folder whose tree holds three text files. Each outcome row sets the application's
 * modes, a queued answer and a stale stop request. It then installs an InterferingFrame that stops
 * the run or throws at its first status text, and calls the procedure on the test's own thread.
 * Afterwards it checks the returned outcome, the document's flags, the cleared busy and stop
 * flags, the single message and the end commands. TestClock makes every run last 3725 seconds, so
 * the closing texts are fixed.
 */
#include "worker/indexthreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "host/documentlink.h"
#include "host/recordingframe.h"
#include "host/strings.h"
#include "index/fileindex.h"
#include "index/indextesting.h"
#include "worker/workertestenv.h"

namespace {

// Records what a worker does to the document. The flags are atomics and the log is guarded by a
// mutex because a run started through StartIndexWorker writes them from its own thread.
class TestDocLink : public CDocumentLink {
public:
    bool IsModified() const override { return m_bModified.load(); }
    void SetModifiedFlag(bool modified) override { m_bModified.store(modified); }
    bool IsSavePending() const override { return m_bPending.load(); }
    void SetSavePending(bool pending) override { m_bPending.store(pending); }
    // Appends the text as given, with no separator, so any newline in the log comes from the
    // caller.
    void AddMessage(const std::string& text) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log += text;
    }
    std::string GetLog() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_log;
    }

private:
    std::atomic<bool> m_bModified{false};
    std::atomic<bool> m_bPending{false};
    mutable std::mutex m_lock;
    std::string m_log;
};

enum class Interfere { none, stop, outOfMemory, damaged };

// Interferes with a run the first time the worker shows a status text: asks
// it to stop, or fails as a full memory or a damaged store met on the way
// would.
class InterferingFrame : public CRecordingFrame {
public:
    explicit InterferingFrame(Interfere how) : m_how(how) {}
    void PostCommand(unsigned id) override {
        // The exchange makes the interference happen only once per frame; later status texts are
        // recorded normally. A throw leaves that first status text unrecorded.
        if (id == ID_SHOW_STATUS && !m_bDone.exchange(true)) {
            // Set from inside the run, after it has started. The request each row sets beforehand
            // must not stop the run, so only this one does.
            if (m_how == Interfere::stop) GetTovrinApp()->SetStopRequest(true);
            if (m_how == Interfere::outOfMemory) throw std::bad_alloc();
            if (m_how == Interfere::damaged)
                throw CArchiveException(CArchiveException::genericException, "/x/idx.wor");
        }
        CRecordingFrame::PostCommand(id);
    }
    // The commands other than the status texts.
    std::vector<unsigned> EndCommands() const {
        // Keeps the posting order, so comparing with a one-element vector also proves nothing else
        // was posted besides status texts.
        std::vector<unsigned> out;
        for (unsigned id : GetPostedCommands())
            if (id != ID_SHOW_STATUS) out.push_back(id);
        return out;
    }

private:
    Interfere m_how;
    std::atomic<bool> m_bDone{false};
};

// A run starts at 1000 and ends 1 hour, 2 minutes and 5 seconds later.
std::atomic<int> s_clockCalls{0};
// The first call returns 1000 and every later call returns 4725, so a run spans 3725 s, which is 1
// h 2 min 5 s. Each run resets s_clockCalls so that it starts at 1000 again.
std::time_t TestClock() { return s_clockCalls.fetch_add(1) == 0 ? 1000 : 1000 + 3725; }

class IndexThreadsTest : public WorkerTestEnv {
protected:
    // Installs the fixed clock and includes the tree with the pattern tree + "*". BuildOutcomes
    // expects 3 content files from it, the two at the top and sub/c.txt.
    void SetUp() override {
        WorkerTestEnv::SetUp();
        s_clockCalls = 0;
        SetIndexThreadClock(&TestClock);
        m_index.AddInclude((m_tree + "*").c_str());
    }
    // Restores the real clock and empties the index before the base teardown removes the folder.
    void TearDown() override {
        SetIndexThreadClock(nullptr);
        m_index.ResetIndex();
        WorkerTestEnv::TearDown();
    }
    // Formats the application string with the four counters of the index, then adds the fixed
    // 01:02:05 time from TestClock and the save question. The update's box in UpdateOutcomes uses
    // another string and has no question.
    std::string BuildClosingText() const {
        return FormatNumbers(LoadAppString(40019), {m_index.m_nFiles, m_index.m_nContentFiles,
                                                    m_index.m_nWords, m_index.m_nBytes}) +
               "Indexing time  hours: 01, mins: 02, secs: 05\n\n Do you wish to save the index right "
               "away?";
    }

    CFileIndex m_index;
    TestDocLink m_doc;
};

// 86400 + 3661 drops the whole day and leaves 1 h 1 min 1 s, shown as 01:01:01.
TEST(IndexThreadTimeSpan, TwoDigitsAndNoDays) {
    struct Case {
        long long seconds;
        const char* expected;
    };
    const Case cases[] = {
        {0, "00:00:00"},         {3725, "01:02:05"},      {59, "00:00:59"},
        {86400 + 3661, "01:01:01"}, {-5, "00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatTimeSpan("%H:%M:%S", c.seconds), c.expected) << c.seconds;
    // Only %% is collapsed here: "100%%" becomes "100%", while "%d" and a final lone "%" are kept.
    EXPECT_EQ(FormatTimeSpan("100%% %d %", 1), "100% %d %") << "other sequences stand as written";
}

TEST_F(IndexThreadsTest, BuildOutcomes) {
    struct Case {
        const char* name;
        bool frame;
        Interfere how;
        bool commandLine;
        bool quiet;
        int answer;  // queued for the first box; 0 for none
        bool modified;
        bool pending;
        const char* message;  // the one box expected; "" none; "closing" the counts and time
        WorkerOutcome outcome;
    };
    constexpr WorkerOutcome ok = WorkerOutcome::kSucceeded;
    // Only a Yes in an interactive, non-quiet run leaves a save pending. The command-line and
    // quiet rows queue Yes too, yet show no box and leave nothing pending.
    const Case cases[] = {
        {"success, No", true, Interfere::none, false, false, 0, true, false, "closing", ok},
        {"success, Yes", true, Interfere::none, false, false, IDYES, true, true, "closing", ok},
        {"stopped", true, Interfere::stop, false, false, 0, false, false, "Indexing aborted!",
         WorkerOutcome::kStopped},
        {"out of memory", true, Interfere::outOfMemory, false, false, 0, false, false,
         "Ran out of memory - Indexing aborted", WorkerOutcome::kFailed},
        {"command line, success", true, Interfere::none, true, false, IDYES, true, false, "", ok},
        {"command line, stopped", true, Interfere::stop, true, false, 0, false, false,
         "Indexing aborted!", WorkerOutcome::kStopped},
        {"no frame", false, Interfere::none, false, false, 0, true, false, "closing", ok},
        {"quiet", true, Interfere::none, false, true, IDYES, true, false, "", ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_app.ClearMessages();
        m_app.SetCommandLineMode(c.commandLine);
        m_app.SetQuiet(c.quiet);
        m_app.SetMessageLog(&m_doc);
        if (c.answer) m_app.QueueAnswer(c.answer);
        m_app.SetStopRequest(true);  // a stale request must not stop the run
        m_doc.SetSavePending(false);
        // Set opposite to the expectation, so each row proves the worker sets the flag after
        // success and clears it after a stop or failure.
        m_doc.SetModifiedFlag(!c.modified);
        s_clockCalls = 0;
        InterferingFrame frame(c.how);
        m_app.SetMainFrame(c.frame ? &frame : nullptr);

        // Called directly, so the run happens on this thread and the frame's throw is raised
        // inside the procedure.
        EXPECT_EQ(BuildIndexThreadProc(&m_index, &m_doc), static_cast<unsigned>(c.outcome));

        EXPECT_EQ(m_doc.IsModified(), c.modified);
        if (c.modified) {
            EXPECT_EQ(m_index.m_nContentFiles, 3u) << "the whole tree was indexed";
        }
        EXPECT_EQ(m_doc.IsSavePending(), c.pending);
        EXPECT_FALSE(m_app.IsBusy());
        EXPECT_FALSE(m_app.IsStopRequested());
        const std::string expected = std::string(c.message) == "closing" ? BuildClosingText() : c.message;
        const auto messages = m_app.GetMessages();
        if (expected.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, expected);
            if (std::string(c.message) == "closing") {
                // The build's box is a Yes/No question with the second button, No, as the default.
                EXPECT_EQ(messages[0].type, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
            }
        }
        if (c.outcome != ok) {
            // After a stop or failure, the status bar shows the same text as the box.
            EXPECT_EQ(m_app.GetStatusMessage(), expected) << "the status bar tells of no file still indexed";
        }
        // With a frame, every build row posts exactly ID_BUILD_FINISHED; without one, the unused
        // local frame stays empty.
        const std::vector<unsigned> posted =
            c.frame ? std::vector<unsigned>{ID_BUILD_FINISHED} : std::vector<unsigned>{};
        EXPECT_EQ(frame.EndCommands(), posted) << "posted after success and failure alike";
        // Detached before the frame goes out of scope at the end of this iteration.
        m_app.SetMainFrame(nullptr);
        m_app.SetMessageLog(nullptr);
        m_app.ClearMessages();
    }
    m_app.SetQuiet(false);
    m_app.SetCommandLineMode(false);
}

TEST_F(IndexThreadsTest, QuietBuildLogsTheQuestionAnsweredNo) {
    m_app.SetQuiet(true);
    m_app.SetMessageLog(&m_doc);
    BuildIndexThreadProc(&m_index, &m_doc);
    // In quiet mode the question is written to the message log with a newline instead of appearing
    // in a box.
    EXPECT_EQ(m_doc.GetLog(), BuildClosingText() + "\n");
    EXPECT_FALSE(m_doc.IsSavePending()) << "an automated build never asks to save";
    m_app.SetMessageLog(nullptr);
    m_app.SetQuiet(false);
}

TEST_F(IndexThreadsTest, StartRefusedWhileBusyAndRunsOnItsOwnThread) {
    // Static because proc must convert to the plain function pointer IndexThreadProc, so the
    // lambda cannot capture release.
    static std::promise<void>* s_release = nullptr;
    static std::atomic<int> s_runs{0};
    auto proc = [](CFileIndex*, CDocumentLink*) -> unsigned {
        ++s_runs;
        s_release->get_future().wait();
        // StartIndexWorker claimed the busy flag; the fake proc clears it itself, as the real
        // procedures leave it clear, so that IsBusy is false after join.
        GetTovrinApp()->SetBusy(false);
        return 0;
    };
    std::promise<void> release;
    s_release = &release;
    s_runs = 0;
    std::atomic<bool> running{false};

    std::thread first = StartIndexWorker(proc, m_index, &m_doc, &running);
    ASSERT_TRUE(first.joinable());
    // The flag is claimed before the thread starts, so it is already set when StartIndexWorker
    // returns.
    EXPECT_TRUE(m_app.IsBusy()) << "busy from the start request on";
    EXPECT_TRUE(running.load());
    // The first worker is still blocked on the future, so this start is refused without running
    // proc, and s_runs stays 1.
    std::thread second = StartIndexWorker(proc, m_index, &m_doc);
    EXPECT_FALSE(second.joinable()) << "one worker at a time";
    release.set_value();
    first.join();
    // running turns false when proc returns, so it is false by the time join returns.
    EXPECT_FALSE(running.load());
    EXPECT_EQ(s_runs.load(), 1);
    EXPECT_FALSE(m_app.IsBusy());

    // A real build through the helper ends with the flags clear and its end posted.
    CRecordingFrame frame;
    m_app.SetMainFrame(&frame);
    // Starts at kFailed, so reading kSucceeded later proves that the helper stored what the build
    // returned.
    std::atomic<WorkerOutcome> outcome{WorkerOutcome::kFailed};
    std::thread build = StartIndexWorker(&BuildIndexThreadProc, m_index, &m_doc, nullptr, &outcome);
    ASSERT_TRUE(build.joinable());
    build.join();
    EXPECT_EQ(outcome.load(), WorkerOutcome::kSucceeded) << "the outcome reaches the starter";
    EXPECT_FALSE(m_app.IsBusy());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_GT(m_index.m_nContentFiles, 0u);
    // Status texts may come first; only the last command is checked.
    const auto posted = frame.GetPostedCommands();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), unsigned(ID_BUILD_FINISHED));
}

TEST_F(IndexThreadsTest, UpdateOutcomes) {
    struct Case {
        const char* name;
        bool frame;
        Interfere how;
        bool commandLine;
        bool modified;
        const char* message;  // "" none; "closing" the counts and time
        unsigned posted;      // the end command; 0 none
        WorkerOutcome outcome;
    };
    constexpr WorkerOutcome ok = WorkerOutcome::kSucceeded;
    // A failed update is not saved, but its end is still handed back.
    const Case cases[] = {
        {"success", true, Interfere::none, false, true, "closing", ID_UPDATE_FINISHED, ok},
        {"stopped", true, Interfere::stop, false, false, "Indexing aborted!", ID_BUILD_FINISHED,
         WorkerOutcome::kStopped},
        {"out of memory", true, Interfere::outOfMemory, false, false,
         "Ran out of memory - Indexing aborted", ID_BUILD_FINISHED, WorkerOutcome::kFailed},
        {"damaged store", true, Interfere::damaged, false, false,
         "Indexing aborted!\nThe index file /x/idx.wor is damaged: please build the index again.",
         ID_BUILD_FINISHED, WorkerOutcome::kFailed},
        {"command line, success", true, Interfere::none, true, true, "", ID_UPDATE_FINISHED, ok},
        {"command line, stopped", true, Interfere::stop, true, false, "Indexing aborted!",
         ID_BUILD_FINISHED, WorkerOutcome::kStopped},
        {"no frame", false, Interfere::none, false, true, "closing", 0, ok},
    };
    // Each row gets its own document name, so one row's saved index file is never reused by the
    // next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A saved index of the tree, so that the update works in its
        // companion files.
        CFileIndex index;
        index.AddInclude((m_tree + "*").c_str());
        index.Build();
        CPathDocument owner(DocPath("update" + std::to_string(++n) + ".Tov"));
        {
            // The index is stored with the owner document as the archive's context and closed
            // before the update, so the update finds a complete index file.
            CFile file(owner.GetIndexFilePath(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store, &owner);
            index.Serialize(ar);
            ar.Close();
        }
        m_app.ClearMessages();
        m_app.SetCommandLineMode(c.commandLine);
        m_doc.SetModifiedFlag(!c.modified);
        s_clockCalls = 0;
        InterferingFrame frame(c.how);
        m_app.SetMainFrame(c.frame ? &frame : nullptr);

        // Runs on the local index built above, not on m_index.
        EXPECT_EQ(UpdateIndexThreadProc(&index, &m_doc), static_cast<unsigned>(c.outcome));

        EXPECT_EQ(m_doc.IsModified(), c.modified);
        EXPECT_FALSE(m_app.IsBusy());
        EXPECT_FALSE(m_app.IsStopRequested());
        const std::string closing =
            FormatNumbers(LoadAppString(40023),
                          {index.m_nFiles, index.m_nContentFiles, index.m_nWords, index.m_nBytes}) +
            "Indexing time  hours: 01, mins: 02, secs: 05";
        const std::string expected = std::string(c.message) == "closing" ? closing : c.message;
        const auto messages = m_app.GetMessages();
        if (expected.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, expected);
            // Update boxes are plain OK boxes after success and failure alike.
            EXPECT_EQ(messages[0].type, unsigned(MB_OK));
        }
        if (c.outcome != ok) {
            // The status bar keeps only the first line: for the damaged store, that is "Indexing
            // aborted!" without the advice to rebuild.
            EXPECT_EQ(m_app.GetStatusMessage(), expected.substr(0, expected.find('\n')))
                << "the status bar tells of no file still indexed";
        }
        const std::vector<unsigned> posted =
            c.posted ? std::vector<unsigned>{c.posted} : std::vector<unsigned>{};
        // Only a successful update posts ID_UPDATE_FINISHED; stops and failures post
        // ID_BUILD_FINISHED.
        EXPECT_EQ(frame.EndCommands(), posted);
        m_app.SetMainFrame(nullptr);
        index.ResetIndex();
    }
    m_app.SetCommandLineMode(false);
}

}  // namespace
