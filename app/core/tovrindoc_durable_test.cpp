// A saved index survives a program killed in the middle of an update or a
// save, and a save that fails for a full disk: the index opens as it was
// saved before, or as the interrupted save would have left it, never a mix;
// the next update works, and nothing the killed run left lies around.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "criteria/searchcriteria.h"
#include "host/recordingframe.h"
#include "os/errtext.h"
#include "os/file.h"
#include "os/forkrun.h"
#include "query/hitmap.h"
#include "store/filestorage.h"
#include "store/textstorage.h"
#include "tovrindoc.h"
#include "worker/workertestenv.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKilled = 99;
constexpr int kFiles = 12;

// Where a child is killed: at the n-th rename of the OS layer (just before
// it, or just after it), or at the first progress text that starts with a
// prefix.
int g_killAtRename = 0;
bool g_killAfterRename = false;
int g_renames = 0;
// Where the child says, as it is killed, whether the save had committed (its
// marker was written whole, so the next open must finish it).
std::string g_killNote;
std::string g_marker;

void KillAtRename(const std::string&, const std::string&, bool done) {
    if (done != g_killAfterRename || ++g_renames != g_killAtRename) return;
    std::error_code ec;
    const bool committed = fs::exists(g_marker, ec) && fs::file_size(g_marker, ec) > 0;
    std::ofstream(g_killNote) << (committed ? "committed" : "not committed");
    ::_exit(kKilled);
}

class KillingFrame : public CRecordingFrame {
public:
    explicit KillingFrame(std::string prefix) : m_prefix(std::move(prefix)) {}
    void SetStatusText(const std::string& text) override { Check(text); }
    void SetWindowTitle(const std::string& title) override { Check(title); }

private:
    void Check(const std::string& text) const {
        if (!m_prefix.empty() && text.rfind(m_prefix, 0) == 0) ::_exit(kKilled);
    }
    std::string m_prefix;
};

// Fails its save after the index part was written (and its files staged).
class FailingDoc : public CTovrinDoc {
public:
    void Serialize(CArchive& ar) override {
        CTovrinDoc::Serialize(ar);
        if (ar.IsStoring()) throw CFileException(CFileException::diskFull, ENOSPC, "full");
    }
};

class IndexDurabilityTest : public WorkerTestEnv {
protected:
    void SetUp() override {
        WorkerTestEnv::SetUp();
        fs::remove_all(m_tree);
        for (int i = 0; i < kFiles; ++i)
            WriteFile(m_tree + "f" + std::to_string(i) + ".txt", "apple word" + std::string(1, char('a' + i)));
        // Older than any build, so that only what a case adds is new.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : fs::directory_iterator(m_tree)) fs::last_write_time(entry.path(), old);
        m_path = DocPath("idx.Tov");
    }
    void TearDown() override {
        os::SetRenameHook(nullptr);
        if (m_bMounted) ::umount((m_base / "docs").c_str());
        WorkerTestEnv::TearDown();
    }

    // The saved index before each case: the tree without "new.txt". It is
    // built once and copied in for the later cases (the document last, so
    // that it is newer than its companions).
    void SaveBaseline() {
        fs::remove(m_tree + "new.txt");
        const fs::path docs = m_base / "docs";
        const fs::path kept = m_base / "baseline";
        for (const auto& entry : fs::directory_iterator(docs)) fs::remove(entry.path());
        if (fs::exists(kept)) {
            for (const char* name : {"idx.fil", "idx.wor", "idx.ski", "idx.off", "idx.Tov"})
                fs::copy_file(kept / name, docs / name);
        } else {
            CTovrinDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            doc.m_index.AddInclude((m_tree + "*").c_str());
            doc.m_index.Build();
            ASSERT_TRUE(doc.OnSaveDocument(m_path));
            fs::create_directories(kept);
            for (const auto& entry : fs::directory_iterator(docs))
                fs::copy_file(entry.path(), kept / entry.path().filename());
        }
        WriteFile(m_tree + "new.txt", "apple fresh");
        m_app.ClearMessages();
    }

    static std::set<std::string> Search(CTovrinDoc& doc, const std::string& phrase) {
        CSearchCriteria criteria;
        CHitMap map(CHitMap::kDefaultBuckets);
        doc.m_index.Search(phrase, criteria, map);
        std::set<std::string> paths;
        for (const auto& entry : map) {
            // Records of changed files stay, marked deleted.
            if (CTextStorage::IsDeleted(doc.m_index.m_pFiles->GetText(entry.first))) continue;
            paths.insert(doc.m_index.m_pFiles->GetFullPath(entry.first));
        }
        return paths;
    }

    std::set<std::string> Apples(bool withNew) const {
        std::set<std::string> paths;
        for (int i = 0; i < kFiles; ++i) paths.insert(m_tree + "f" + std::to_string(i) + ".txt");
        if (withNew) paths.insert(m_tree + "new.txt");
        return paths;
    }

    // Leftovers count as abandoned only once they are a little old.
    void AgeLeftovers() const {
        const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
        for (const fs::path& folder : {m_base / "docs", m_base / "tmp"})
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_regular_file()) fs::last_write_time(entry.path(), old);
    }

    std::set<std::string> Names(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) names.insert(entry.path().filename().string());
        return names;
    }

    // Opens the saved index, checks that it is one whole index (the old one or
    // the new one), and that an update and a save work on it; returns whether
    // it was the new one.
    bool ExpectWholeIndexAndUpdate() {
        CTovrinDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(m_path));
        EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{});
        if (!doc.m_index.m_pFiles) {
            ADD_FAILURE() << "no index";
            return false;
        }
        EXPECT_EQ(Search(doc, "wordd"), std::set<std::string>{m_tree + "f3.txt"});
        const std::set<std::string> fresh = Search(doc, "fresh");
        const bool isNew = !fresh.empty();
        EXPECT_EQ(Search(doc, "apple"), Apples(isNew));
        EXPECT_EQ(Names(m_base / "docs"),
                  (std::set<std::string>{"idx.Tov", "idx.fil", "idx.wor", "idx.ski", "idx.off"}))
            << "nothing left beside the index";
        EXPECT_EQ(Names(m_base / "tmp"), std::set<std::string>{}) << "no temporary store file left";
        EXPECT_NO_THROW(doc.m_index.Update());
        EXPECT_TRUE(doc.OnSaveDocument(m_path));
        EXPECT_EQ(Search(doc, "apple"), Apples(true));
        EXPECT_EQ(Search(doc, "fresh"), std::set<std::string>{m_tree + "new.txt"});
        m_app.ClearMessages();
        return isNew;
    }

    std::string m_path;
    bool m_bMounted = false;
};

TEST_F(IndexDurabilityTest, AKilledUpdateOrSaveLeavesAWholeIndex) {
    struct Run {
        const char* name;
        bool rebuild;  // a full build saved over the index, else an update
    };
    for (const Run& run : {Run{"update", false}, Run{"rebuild", true}}) {
        SCOPED_TRACE(run.name);
        // Kills while the index is worked on: after its first record was
        // written, and in the link pass.
        for (const char* prefix : {"Bytes:", "Counting", "Compressing"}) {
            SCOPED_TRACE(prefix);
            SaveBaseline();
            const std::string result = (m_base / "result").string();
            fs::remove(result);
            RunInChildProcesses(1, [&](int) {
                KillingFrame frame(prefix);
                m_app.SetMainFrame(&frame);
                CTovrinDoc doc;
                if (!doc.OnOpenDocument(m_path)) return 1;
                if (run.rebuild)
                    doc.m_index.Build();
                else
                    doc.m_index.Update();
                WriteFile(result, "not killed");
                return 0;
            });
            EXPECT_FALSE(fs::exists(result)) << "the progress text never showed";
            AgeLeftovers();
            EXPECT_FALSE(ExpectWholeIndexAndUpdate()) << "the saved index as it was";
        }
        // Kills before each rename of the save (so between any two, and
        // before the first), and after the last one, the document's.
        const std::string note = (m_base / "note").string();
        // What the save said, or whether it had committed when it was killed.
        auto save = [&](int rename, bool after) {
            SaveBaseline();
            fs::remove(note);
            RunInChildProcesses(1, [&](int) {
                CTovrinDoc doc;
                if (!doc.OnOpenDocument(m_path)) return 1;
                if (run.rebuild)
                    doc.m_index.Build();
                else
                    doc.m_index.Update();
                g_renames = 0;
                g_killAtRename = rename;
                g_killAfterRename = after;
                g_killNote = note;
                g_marker = (m_base / "docs" / "idx.commit").string();
                os::SetRenameHook(&KillAtRename);
                const bool saved = doc.OnSaveDocument(m_path);
                os::SetRenameHook(nullptr);
                std::ofstream(note) << (saved ? "saved" : "failed");
                return 0;
            });
            const std::string outcome = ReadFile(note);
            AgeLeftovers();
            EXPECT_EQ(ExpectWholeIndexAndUpdate(), outcome != "not committed") << outcome;
            return outcome;
        };
        int renames = 0;
        for (int rename = 1; rename < 40; ++rename) {
            SCOPED_TRACE("before rename " + std::to_string(rename));
            if (save(rename, false) == "saved") break;
            renames = rename;
        }
        ASSERT_GT(renames, 4) << "the companions and the document are renamed";
        SCOPED_TRACE("after the last rename");
        EXPECT_EQ(save(renames, true), "committed");
    }
}

TEST_F(IndexDurabilityTest, AFailedSaveKeepsThePreviousIndexAndAFailedFirstSaveLeavesNothing) {
    // A full disk where the machine lets a test mount a small one; else the
    // same failure told by the document after its files were staged.
    const fs::path docs = m_base / "docs";
    m_bMounted = ::mount("tmpfs", docs.c_str(), "tmpfs", 0, "size=4m") == 0;
    SaveBaseline();
    std::uint64_t used = 0;
    for (const auto& entry : fs::directory_iterator(docs)) used += entry.file_size();
    if (m_bMounted) {
        const std::string size = "size=" + std::to_string((used + used / 2) / 1024 + 8) + "k";
        ASSERT_EQ(::mount("tmpfs", docs.c_str(), "tmpfs", MS_REMOUNT, size.c_str()), 0);
    }
    {
        std::unique_ptr<CTovrinDoc> doc =
            m_bMounted ? std::make_unique<CTovrinDoc>() : std::make_unique<FailingDoc>();
        ASSERT_TRUE(doc->OnOpenDocument(m_path));
        doc->m_index.Build();
        EXPECT_FALSE(doc->OnSaveDocument(m_path));
        ASSERT_EQ(m_app.GetMessageTexts().size(), 1u);
        EXPECT_NE(m_app.GetMessageTexts()[0].find("the disk is full"), std::string::npos)
            << m_app.GetMessageTexts()[0];
        m_app.ClearMessages();
        // The rebuilt index is still the document's own, and still searches.
        EXPECT_EQ(Search(*doc, "fresh"), std::set<std::string>{m_tree + "new.txt"});
    }
    if (m_bMounted) {
        ASSERT_EQ(::mount("tmpfs", docs.c_str(), "tmpfs", MS_REMOUNT, "size=8m"), 0);
    }
    EXPECT_FALSE(ExpectWholeIndexAndUpdate());

    // A first save that fails leaves no companions without a document.
    for (const auto& entry : fs::directory_iterator(docs)) fs::remove(entry.path());
    {
        FailingDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_index.AddInclude((m_tree + "*").c_str());
        doc.m_index.Build();
        EXPECT_FALSE(doc.OnSaveDocument(m_path));
    }
    EXPECT_EQ(Names(docs), std::set<std::string>{});
}

TEST_F(IndexDurabilityTest, AnUpdateOnAReadOnlyMediumSaysSo) {
    // The index folder seen read-only, as on a disc or a write-protected stick:
    // the update is refused with the system's reason, not a guess that another
    // program holds the files, and the index still searches.
    SaveBaseline();
    const fs::path docs = m_base / "docs";
    if (::mount(docs.c_str(), docs.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "this machine lets no test mount a folder";
    m_bMounted = true;
    ASSERT_EQ(::mount(nullptr, docs.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const std::set<std::string> names = Names(docs);
    CTovrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(m_path));
    EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{});
    ASSERT_TRUE(doc.StartUpdate());
    doc.WaitForWorker();
    EXPECT_EQ(doc.GetWorkerOutcome(), WorkerOutcome::kFailed);
    const std::vector<std::string> texts = m_app.GetMessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Index words are not writable: " + ErrnoText(EROFS) + ".");
    for (const std::string& text : texts) EXPECT_EQ(text.find("probably in use"), std::string::npos) << text;
    EXPECT_EQ(Search(doc, "apple"), Apples(false));
    // A save there (a build made in the temporary folder) says the same.
    m_app.ClearMessages();
    doc.m_index.Build();
    EXPECT_FALSE(doc.OnSaveDocument(m_path));
    EXPECT_EQ(m_app.GetMessageTexts(),
              std::vector<std::string>{"Could not save " + m_path + ":\n" + ErrnoText(EROFS) + "."});
    EXPECT_EQ(Names(docs), names);
}

TEST_F(IndexDurabilityTest, ASaveOntoAFolderIsRefusedAndKeepsTheIndex) {
    // A folder where a companion of the new name would go: the save fails
    // before it counts, the index (a build never saved, or one opened) still
    // searches, nothing is left behind, and a save once the name is free works.
    SaveBaseline();
    const fs::path docs = m_base / "docs";
    const std::string target = DocPath("other.Tov");
    const std::set<std::string> baseline = Names(docs);
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened" : "built");
        fs::create_directories(docs / "other.wor");
        {
            CTovrinDoc doc;
            if (opened) {
                ASSERT_TRUE(doc.OnOpenDocument(m_path));
            } else {
                ASSERT_TRUE(doc.OnNewDocument());
                doc.m_index.AddInclude((m_tree + "*").c_str());
                doc.m_index.Build();
            }
            EXPECT_FALSE(doc.OnSaveDocument(target));
            EXPECT_EQ(m_app.GetMessageTexts().size(), 1u);
            m_app.ClearMessages();
            EXPECT_EQ(Search(doc, "apple"), Apples(!opened));
            EXPECT_FALSE(fs::exists(docs / "other.commit"));
            fs::remove(docs / "other.wor");
            EXPECT_TRUE(doc.OnSaveDocument(target));
            EXPECT_EQ(Search(doc, "apple"), Apples(!opened));
        }
        std::set<std::string> expected = baseline;
        for (const char* name : {"other.Tov", "other.fil", "other.wor", "other.ski", "other.off"})
            expected.insert(name);
        EXPECT_EQ(Names(docs), expected);
        EXPECT_EQ(Names(m_base / "tmp"), std::set<std::string>{});
        for (const char* name : {"other.Tov", "other.fil", "other.wor", "other.ski", "other.off"})
            fs::remove(docs / name);
    }
}

}  // namespace
