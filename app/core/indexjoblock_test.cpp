// Two unattended runs of one index started together, as "-2 -u" or "-2 -b"
// do them (lock, open, run, save), twenty times over: exactly one saves,
// and the other is refused at once with a message that names the first,
// while the first is still in its save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "criteria/searchcriteria.h"
#include "indexjoblock.h"
#include "os/file.h"
#include "os/forkrun.h"
#include "query/hitmap.h"
#include "store/filestorage.h"
#include "tovrindoc.h"
#include "worker/workertestenv.h"

namespace {

namespace fs = std::filesystem;

// The test's signals between the two runs, as files in one folder.
fs::path g_signals;

bool WaitFor(const fs::path& file) {
    for (int i = 0; i < 120000; ++i) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The run that holds the lock stops at its first rename, inside its save,
// until the other run has been refused.
void HoldTheSave(const std::string&, const std::string&, bool done) {
    static bool held = false;
    if (done || held) return;
    held = true;
    std::ofstream(g_signals / "saving") << ::getpid();
    if (!WaitFor(g_signals / "refused")) ::_exit(3);
}

class IndexJobLockTest : public WorkerTestEnv {
protected:
    void SetUp() override {
        WorkerTestEnv::SetUp();
        m_path = DocPath("idx.Tov");
        CTovrinDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_index.AddInclude((m_tree + "*").c_str());
        doc.m_index.Build();
        ASSERT_TRUE(doc.OnSaveDocument(m_path));
    }
    void TearDown() override {
        os::SetRenameHook(nullptr);
        WorkerTestEnv::TearDown();
    }

    // One run: 0 saved, 10 refused as it should be, anything else a fault.
    int Run(bool build) {
        os::SetRenameHook(&HoldTheSave);
        m_app.ClearMessages();
        CIndexJobLock lock;
        if (!lock.Take(m_path)) {
            const auto texts = m_app.GetMessageTexts();
            std::ofstream(g_signals / "refused") << (texts.empty() ? "" : texts[0]);
            // Alive, and holding whatever it took, while the other one saves.
            return WaitFor(g_signals / "done") ? 10 : 4;
        }
        CTovrinDoc doc;
        if (!doc.OnOpenDocument(m_path)) return 5;
        if (!(build ? doc.StartBuild() : doc.StartUpdate())) return 6;
        doc.WaitForWorker();
        if (doc.GetWorkerOutcome() != WorkerOutcome::kSucceeded) return 7;
        const bool saved = doc.OnSaveDocument(m_path);
        std::ofstream(g_signals / "done") << (saved ? "saved" : "failed");
        return saved ? 0 : 8;
    }

    std::string m_path;
};

TEST_F(IndexJobLockTest, OfTwoRunsStartedTogetherExactlyOneSaves) {
    for (const bool withBuild : {false, true}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE((withBuild ? "an update and a build, round " : "two updates, round ") +
                         std::to_string(round));
            g_signals = m_base / ("signals" + std::to_string(withBuild) + "-" + std::to_string(round));
            fs::create_directories(g_signals);
            WriteFile(m_tree + "new" + std::to_string(round) + ".txt", "fresh" + std::string(1, char('a' + round)));
            const int failed = RunInChildProcesses(2, [&](int i) { return Run(withBuild && i == 1); });
            // The refused run exits 10; any other failure makes it two.
            EXPECT_EQ(failed, 1);
            EXPECT_EQ(ReadFile(g_signals / "done"), "saved");
            const std::string winner = ReadFile(g_signals / "saving");
            const std::string refusal = ReadFile(g_signals / "refused");
            EXPECT_EQ(refusal.rfind(m_path + " is being built, updated or saved by another run (process " +
                                        winner + ": ",
                                    0),
                      0u)
                << refusal;
            // What the saved run found is in the index; nothing is left behind.
            CTovrinDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(m_path));
            CHitMap map(CHitMap::kDefaultBuckets);
            doc.m_index.Search("fresh" + std::string(1, char('a' + round)), CSearchCriteria(), map);
            std::size_t live = 0;
            // Records of files indexed again stay, marked deleted.
            for (const auto& entry : map)
                live += !CTextStorage::IsDeleted(doc.m_index.m_pFiles->GetText(entry.first));
            EXPECT_EQ(live, 1u);
            EXPECT_FALSE(fs::exists(m_base / "docs" / "idx.commit"));
        }
    }
}

}  // namespace
