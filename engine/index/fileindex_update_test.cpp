#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "build/buildfixture.h"
#include "build/volumetable.h"
#include "criteria/searchcriteria.h"
#include "host/recordingframe.h"
#include "host/strings.h"
#include "index/indextesting.h"
#include "os/errtext.h"
#include "os/file.h"
#include "os/forkrun.h"
#include "query/hitmap.h"
#include "zip/ziptesting.h"

namespace {

namespace fs = std::filesystem;

// A headless application whose stop query a test scripts.
class ScriptedApp : public CHeadlessApp {
public:
    std::function<bool()> m_onStopQuery;
    std::atomic<bool> m_bStop{false};
    bool IsStopKeyPending() override {
        if (m_onStopQuery && m_onStopQuery()) m_bStop = true;
        return m_bStop.load();
    }
};

// Asks its application to stop when the link pass shows its first progress
// text that begins with the prefix.
class StopAtTitleFrame : public CRecordingFrame {
public:
    StopAtTitleFrame(ScriptedApp& app, std::string prefix)
        : m_app(app), m_prefix(std::move(prefix)) {}
    void SetWindowTitle(const std::string& title) override {
        CRecordingFrame::SetWindowTitle(title);
        if (title.rfind(m_prefix, 0) == 0) m_app.m_bStop = true;
    }

private:
    ScriptedApp& m_app;
    std::string m_prefix;
};

class IndexUpdateTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        fs::create_directories(m_base / "data" / "tovrin");
        std::ofstream(m_base / "data" / "tovrin" / "skip.txt") << "the\n";
        m_index.SetTrackAll(0);
    }

    void WriteTree() {
        Write("docs/a.txt", "alpha common");
        Write("docs/b.txt", "beta common");
        Write("docs/old/c.txt", "gamma common");
        Write("other/d.txt", "delta");
    }

    std::string DocPath() const { return (m_base / "idx.Tov").string(); }
    std::string Companion(const std::string& ext) const {
        return (m_base / ("idx." + ext)).string();
    }

    // Sets every file and folder of the tree an hour back, so that only what
    // a test changes afterwards is newer than the build.
    void AgeTree() {
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            fs::last_write_time(entry.path(), old);
        fs::last_write_time(m_root, old);
    }

    // The record pass only examines fixed and remote volumes; the test folder
    // may lie on a RAM disk, so its volume record is given the type a test
    // needs.
    void SetVolumeType(DWORD type, bool onlyWhenNotFixedOrRemote) {
        CFileStorage& files = *m_index.m_pFiles;
        for (DWORD r = files.GetFirst(); r != 0; r = files.GetNext(r)) {
            FileRecordHeader header = files.GetFileHeader(r);
            if (header.GetParent() != 0) continue;
            const DWORD current = header.GetAttributes();
            if (onlyWhenNotFixedOrRemote && (current == 3 || current == 4)) continue;
            header.SetAttributes(type);
        }
    }

    void Save() {
        CPathDocument doc(DocPath());
        CFile file(DocPath(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store, &doc);
        m_index.Serialize(ar);
        ar.Close();
        file.Close();
    }

    void Load(CFileIndex& index) {
        CPathDocument doc(DocPath());
        CFile in(DocPath(), CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&in, CArchive::load, &doc);
        index.Serialize(ar);
    }

    // Builds an index of the tree's files that match pattern, as the user
    // would have it: aged tree, saved index.
    void BuildAndSave(const std::string& pattern = "*.txt") {
        AgeTree();
        m_index.AddInclude((m_root + pattern).c_str());
        m_index.m_tLastBuild = kNeverBuilt;
        m_index.Build();
        SetVolumeType(3, true);
        Save();
    }

    // The files a phrase finds, relative to the tree and sorted, as the
    // results list shows them (without deleted records).
    std::string Found(CFileIndex& index, const std::string& phrase) const {
        CSearchCriteria none;
        CHitMap map(CHitMap::BucketsFor(index.m_nFiles));
        index.Search(phrase, none, map);
        std::vector<std::string> paths;
        for (const auto& [file, hit] : map) {
            if (CTextStorage::IsDeleted(index.m_pFiles->GetText(file))) continue;
            paths.push_back(index.m_pFiles->GetFullPath(file).substr(m_root.size()));
        }
        std::sort(paths.begin(), paths.end());
        std::string out;
        for (const std::string& p : paths) out += (out.empty() ? "" : " ") + p;
        return out;
    }

    struct Expectation {
        const char* phrase;
        const char* found;
    };
    void ExpectFound(CFileIndex& index, const std::vector<Expectation>& cases) const {
        for (const Expectation& c : cases)
            EXPECT_EQ(Found(index, c.phrase), c.found) << "phrase '" << c.phrase << "'";
    }

    // Bytes and modification time (to the nanosecond) of the stores an update
    // changes in place; the skip store is made anew by every run, so only its
    // bytes count.
    // The companions' bytes, and with times their modification times too.
    std::map<std::string, std::string> Snapshot(bool withTimes = true) const {
        std::map<std::string, std::string> out;
        for (const char* ext : {"fil", "wor", "off"}) {
            const auto time = fs::last_write_time(Companion(ext)).time_since_epoch().count();
            out[ext] = ReadBytes(Companion(ext));
            if (withTimes) out[ext] += "@" + std::to_string(time);
        }
        out["ski"] = ReadBytes(Companion("ski"));
        return out;
    }
    // A full build fills new stores in the temporary folder; an update runs
    // on copies beside the companions.
    bool IsRebuilt(const CFileMemory& memory) const {
        return memory.IsTemporary() && memory.GetFileName().rfind(m_app.GetTempDir(), 0) == 0;
    }
};

TEST_F(IndexUpdateTest, EditsAdditionsDeletionsAndARenamedFolder) {
    WriteTree();
    BuildAndSave();
    const DWORD files = m_index.m_nFiles;
    const DWORD contents = m_index.m_nContentFiles;

    Write("docs/a.txt", "omega common");
    Write("docs/new.txt", "fresh common");
    fs::remove(m_root + "docs/b.txt");
    fs::rename(m_root + "docs/old", m_root + "docs/moved");
    CRecordingFrame frame;
    m_app.SetMainFrame(&frame);
    m_index.Update();
    m_app.SetMainFrame(nullptr);
    EXPECT_TRUE(m_app.GetMessages().empty());

    const std::vector<Expectation> expected = {
        {"alpha", ""},
        {"beta", ""},
        {"omega", "docs/a.txt"},
        {"fresh", "docs/new.txt"},
        {"gamma", "docs/moved/c.txt"},
        {"delta", "other/d.txt"},
        {"common", "docs/a.txt docs/moved/c.txt docs/new.txt"},
    };
    ExpectFound(m_index, expected);

    // The edited file has a new record in its folder and its old one is
    // deleted; what vanished is marked, never removed.
    std::vector<std::string> live;
    std::size_t deleted = 0;
    for (const std::string& path : RecordPaths()) {
        if (path.find(" (deleted)") != std::string::npos)
            ++deleted;
        else
            live.push_back(path.substr(m_root.size()));
    }
    std::sort(live.begin(), live.end());
    EXPECT_EQ(live, (std::vector<std::string>{"", "docs/", "docs/a.txt", "docs/moved/",
                                              "docs/moved/c.txt", "docs/new.txt", "other/",
                                              "other/d.txt"}));
    EXPECT_EQ(deleted, 4u);  // a.txt's old record, b.txt, old/ and old/c.txt
    // Added: moved/, moved/c.txt and new.txt; read: those two files and a.txt,
    // which was counted before; b.txt and old/c.txt are not subtracted.
    EXPECT_EQ(m_index.m_nFiles, files + 3);
    EXPECT_EQ(m_index.m_nContentFiles, contents + 2);
    EXPECT_EQ(m_index.m_pTempLinks, nullptr);
    EXPECT_EQ(m_index.m_bUpdating, 1u);
    EXPECT_FALSE(IsRebuilt(m_index.m_pFiles->GetMemory())) << "updated, not rebuilt";
    EXPECT_EQ(m_index.m_pFiles->GetMemory().GetCompanionFile(), Companion("fil"));

    const std::vector<std::string> titles = frame.GetTitles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "Updating 0%");
    EXPECT_EQ(titles.back(), "Done");

    // What the update wrote into the companion files survives a save and a
    // load.
    Save();
    CFileIndex reloaded;
    Load(reloaded);
    EXPECT_TRUE(m_app.GetMessages().empty());
    ExpectFound(reloaded, expected);
}

TEST_F(IndexUpdateTest, AnUpdateWithNothingChangedChangesNoStore) {
    WriteTree();
    BuildAndSave();
    // The first update clears the pending counts that the build left.
    m_index.Update();
    Save();
    // A save commits the update's copies: the bytes are what count.
    const auto before = Snapshot(false);
    const DWORD files = m_index.m_nFiles;
    const DWORD contents = m_index.m_nContentFiles;
    const DWORD bytes = m_index.m_nBytes;
    const DWORD words = m_index.m_nWords;
    const std::time_t started = std::time(nullptr);

    m_index.Update();
    Save();
    EXPECT_EQ(Snapshot(false), before);
    EXPECT_EQ(m_index.m_nFiles, files);
    EXPECT_EQ(m_index.m_nContentFiles, contents);
    EXPECT_EQ(m_index.m_nBytes, bytes);
    EXPECT_EQ(m_index.m_nWords, words);
    EXPECT_GE(m_index.GetLastBuildTime(), started - 1);
    EXPECT_TRUE(m_app.GetMessages().empty());
}

// A file indexed again counts once among the files with contents, and the
// byte count holds its new size in place of the old one, update after update.
TEST_F(IndexUpdateTest, AFileIndexedAgainIsCountedOnce) {
    m_index.SetZip(1);
    std::uint64_t total = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string text = "file " + std::string(std::size_t(10 + i), char('a' + i));
        Write("docs/f" + std::to_string(i) + ".txt", text);
        total += text.size();
    }
    const std::uint64_t f3 = 18;
    const std::time_t now = std::time(nullptr);
    const std::string zip = m_root + "docs/x.zip";
    WriteTestZip(zip, {TestMember("m.txt", "inside").Time(now - 3600)});
    total += 6;
    BuildAndSave();
    ASSERT_EQ(m_index.m_nContentFiles, 11u);
    ASSERT_EQ(m_index.m_nBytes, total);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::uint64_t bytes;  // the total after it
    };
    const std::vector<Step> steps = {
        {"a file grows", [&] { Write("docs/f3.txt", std::string(40, 'z')); }, total - f3 + 40},
        {"it shrinks", [&] { Write("docs/f3.txt", "zz"); }, total - f3 + 2},
        {"a member changes", [&] {
             fs::remove(zip);
             // Newer than any update of the test, however slowly it runs.
             WriteTestZip(zip, {TestMember("m.txt", "inside out").Time(now + 3600)});
         }, total - f3 + 2 + 4},
    };
    for (const Step& step : steps) {
        step.change();
        m_index.Update();
        EXPECT_EQ(m_index.m_nContentFiles, 11u) << step.what;
        EXPECT_EQ(m_index.m_nBytes, step.bytes) << step.what;
        // Nothing changed: nothing counted.
        m_index.Update();
        EXPECT_EQ(m_index.m_nContentFiles, 11u) << step.what << ", then nothing";
        EXPECT_EQ(m_index.m_nBytes, step.bytes) << step.what << ", then nothing";
    }
}

TEST_F(IndexUpdateTest, AFileChangedDuringTheUpdateIsSeenByTheNextOne) {
    WriteTree();
    BuildAndSave();
    Write("docs/b.txt", "beta again");
    {
        // b.txt is read after the pass has passed a.txt: a.txt changes then.
        ScriptedApp app;
        app.SetTempDir(m_app.GetTempDir());
        bool written = false;
        app.m_onStopQuery = [&] {
            if (!written) Write("docs/a.txt", "late");
            written = true;
            return false;
        };
        m_index.Update();
        ASSERT_TRUE(written);
        EXPECT_EQ(Found(m_index, "late"), "");
        EXPECT_EQ(Found(m_index, "again"), "docs/b.txt");
    }
    m_index.Update();
    EXPECT_EQ(Found(m_index, "late"), "docs/a.txt");
    EXPECT_EQ(Found(m_index, "alpha"), "");
}

TEST_F(IndexUpdateTest, AStoreThatCannotBeCopiedRefusesTheUpdate) {
    WriteTree();
    BuildAndSave();
    Write("docs/new.txt", "fresh");
    struct Case {
        const char* ext;
        int skip;  // the stores are copied in this order: words, files, postings
        int err;
        std::string message;  // the system's reason, not a guess
    };
    const Case cases[] = {
        {"wor", 0, ENOSPC, "Index words are not writable: the disk is full."},
        {"fil", 1, ENOSPC, "Index files are not writable: the disk is full."},
        {"off", 2, ENOSPC, "Index links are not writable: the disk is full."},
        {"wor", 0, EIO, "Index words are not writable: " + ErrnoText(EIO) + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const auto before = Snapshot();
        CFileIndex index;
        Load(index);
        m_app.ClearMessages();
        os::FailCopyFileData(c.err, c.skip);
        EXPECT_THROW(index.Update(), CUserException);
        os::FailCopyFileData(0);
        EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{c.message});
        // Nothing changed, and the index is still usable read-only.
        EXPECT_EQ(Found(index, "alpha"), "docs/a.txt");
        EXPECT_EQ(Found(index, "fresh"), "");
        EXPECT_NE(index.GetLastBuildTime(), kOptionsChanged);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(IndexUpdateTest, AProgramReadingTheIndexDoesNotBlockAnUpdate) {
    WriteTree();
    BuildAndSave();
    m_index.ResetIndex();
    Write("docs/new.txt", "fresh");
    const auto before = Snapshot();
    // What a program that has the index open holds: a shared lock.
    CFile reader(Companion("wor"), CFile::modeRead | CFile::shareDenyWrite);
    CFileIndex index;
    Load(index);
    index.Update();
    EXPECT_TRUE(m_app.GetMessages().empty());
    EXPECT_EQ(Found(index, "fresh"), "docs/new.txt");
    EXPECT_EQ(Snapshot(), before) << "the saved files wait for the save";
}

// Blocks the update that shows its first progress title until the other
// update has been refused (or a few seconds have passed).
class WaitForRefusalFrame : public CRecordingFrame {
public:
    explicit WaitForRefusalFrame(std::string refused) : m_refused(std::move(refused)) {}
    void SetWindowTitle(const std::string& title) override {
        CRecordingFrame::SetWindowTitle(title);
        for (int i = 0; i < 500 && !fs::exists(m_refused); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    std::string m_refused;
};

TEST_F(IndexUpdateTest, OfTwoUpdatesStartedTogetherOneRunsAndTheOtherIsRefused) {
    WriteTree();
    BuildAndSave();
    m_index.ResetIndex();
    Write("docs/new.txt", "fresh");
    const std::string refused = (m_base / "refused").string();
    const std::string ran = (m_base / "ran").string();
    const int failed = RunInChildProcesses(2, [&](int) {
        CFileIndex index;
        Load(index);
        m_app.ClearMessages();
        WaitForRefusalFrame frame(refused);
        m_app.SetMainFrame(&frame);
        try {
            index.Update();
        } catch (const CUserException&) {
            m_app.SetMainFrame(nullptr);
            if (m_app.GetMessageTexts() != std::vector<std::string>{LoadAppString(40029)}) return 1;
            std::ofstream(refused) << "";
            return 0;
        }
        m_app.SetMainFrame(nullptr);
        if (Found(index, "fresh") != "docs/new.txt") return 1;
        std::ofstream(ran, std::ios::app) << "x";
        return 0;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(fs::exists(refused));
    EXPECT_EQ(ReadBytes(ran), "x") << "exactly one update ran";
}

TEST_F(IndexUpdateTest, ACompanionTruncatedByAnotherProgramIsRefusedWithoutASignal) {
    WriteTree();
    BuildAndSave();
    m_index.ResetIndex();
    for (const char* ext : {"wor", "fil", "off"}) {
        SCOPED_TRACE(ext);
        CFileIndex index;
        Load(index);
        const std::string good = ReadBytes(Companion(ext));
        fs::resize_file(Companion(ext), 0);
        const std::string damaged = "The memory file " + Companion(ext) +
                                    " is damaged or incomplete: it is shorter than the index "
                                    "says.\nPlease rebuild the index.";
        for (const bool update : {false, true}) {
            m_app.ClearMessages();
            CSearchCriteria criteria;
            CHitMap map(CHitMap::kDefaultBuckets);
            if (update)
                EXPECT_THROW(index.Update(), CUserException);
            else
                EXPECT_THROW(index.Search("alpha", criteria, map), CUserException);
            EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{damaged});
        }
        // Put back, it loads and searches again.
        std::ofstream(Companion(ext), std::ios::binary | std::ios::trunc) << good;
        CFileIndex again;
        Load(again);
        EXPECT_EQ(Found(again, "alpha"), "docs/a.txt");
    }
}

TEST_F(IndexUpdateTest, AnUpdateCreatesTheTemporaryFolderWhenItIsMissing) {
    WriteTree();
    BuildAndSave();
    Write("docs/new.txt", "fresh");
    CFileIndex index;
    Load(index);
    fs::remove_all(m_app.GetTempDir());
    index.Update();
    EXPECT_TRUE(fs::is_directory(m_app.GetTempDir()));
    EXPECT_EQ(Found(index, "fresh"), "docs/new.txt");
}

TEST_F(IndexUpdateTest, AStopLeavesTheStoresAsTheRunDiscardedThemAndTheNextUpdateBuilds) {
    struct Case {
        const char* name;
        const char* stopAt;  // the progress title that stops the link pass; null: the record pass
    };
    for (const Case& c : {Case{"record pass", nullptr}, Case{"counting blocks", "Counting"},
                          Case{"filling blocks", "Compressing"}}) {
        const bool inLinkPass = c.stopAt != nullptr;
        SCOPED_TRACE(c.name);
        m_index.ResetIndex();
        m_index.SetTrackAll(0);
        m_app.ClearMessages();
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        WriteTree();
        BuildAndSave();
        const auto saved = Snapshot();
        Write("docs/a.txt", "omega");
        // Words that several files meet in this run get postings blocks.
        Write("docs/e.txt", "common zeta");
        Write("docs/f.txt", "common zeta");
        {
            ScriptedApp app;
            app.SetTempDir(m_app.GetTempDir());
            StopAtTitleFrame frame(app, inLinkPass ? c.stopAt : "");
            if (inLinkPass)
                app.SetMainFrame(&frame);
            else
                app.m_bStop = true;  // the first query: while a.txt is read again
            EXPECT_THROW(m_index.Update(), CUserException);
            app.SetMainFrame(nullptr);
        }
        EXPECT_EQ(Snapshot(), saved) << "the stopped run never wrote the saved files";
        EXPECT_EQ(m_index.GetLastBuildTime(), kOptionsChanged);
        EXPECT_EQ(m_index.m_pTempLinks, nullptr);
        if (inLinkPass) {
            EXPECT_EQ(m_index.m_pFiles, nullptr);
            EXPECT_EQ(m_index.m_pWords, nullptr);
            EXPECT_EQ(m_index.m_pLinks, nullptr);
        } else {
            ASSERT_NE(m_index.m_pFiles, nullptr);
            ASSERT_NE(m_index.m_pWords, nullptr);
            ASSERT_NE(m_index.m_pLinks, nullptr);
            for (const CFileMemory* memory :
                 {&m_index.m_pFiles->GetMemory(), &m_index.m_pWords->GetMemory(),
                  &m_index.m_pLinks->GetMemory()})
                EXPECT_TRUE(memory->IsMapped() && !IsRebuilt(*memory));
        }

        // A document older than its companions (changed behind its back)
        // still opens, with the warning, and its next update builds afresh.
        fs::last_write_time(DocPath(), fs::last_write_time(DocPath()) - std::chrono::hours(1));
        m_app.ClearMessages();
        {
            CFileIndex reloaded;
            ASSERT_NO_THROW(Load(reloaded));
            const std::vector<std::string> texts = m_app.GetMessageTexts();
            EXPECT_NE(std::find(texts.begin(), texts.end(), LoadAppString(40008)), texts.end());
            // Postings blocks the run appended lie past what the document
            // saved: searches end the chain there instead of failing.
            EXPECT_NO_THROW(Found(reloaded, "common"));
            EXPECT_NO_THROW(Found(reloaded, "c*"));
            m_app.ClearMessages();
            EXPECT_NO_THROW(reloaded.CreateWordCountFile((m_base / "count.txt").string(), 0));
            ExpectFound(reloaded, {{"delta", "other/d.txt"}});
            reloaded.Update();
            ASSERT_NE(reloaded.m_pFiles, nullptr);
            EXPECT_TRUE(IsRebuilt(reloaded.m_pFiles->GetMemory())) << "a full build";
            ExpectFound(reloaded, {{"omega", "docs/a.txt"}, {"alpha", ""}});
        }

        m_index.Update();
        ASSERT_NE(m_index.m_pFiles, nullptr);
        EXPECT_TRUE(IsRebuilt(m_index.m_pFiles->GetMemory())) << "a full build";
        ExpectFound(m_index, {{"omega", "docs/a.txt"}, {"alpha", ""}, {"gamma", "docs/old/c.txt"}});
    }
}

TEST_F(IndexUpdateTest, AnIndexThatCannotBeUpdatedSafelyIsBuiltAgain) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"options changed", [this] { m_index.SetMinWordLength(4); }},
        {"postings store missing", [this] { m_index.m_pLinks.reset(); }},
        {"companion changed behind its back",
         [this] {
             fs::last_write_time(Companion("wor"),
                                 fs::file_time_type::clock::now() + std::chrono::seconds(100));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_index.ResetIndex();
        m_index.SetTrackAll(0);
        fs::remove(m_root + "docs/new.txt");
        WriteTree();
        BuildAndSave();
        c.spoil();
        Write("docs/new.txt", "fresh");
        m_index.Update();
        ASSERT_NE(m_index.m_pFiles, nullptr);
        EXPECT_TRUE(IsRebuilt(m_index.m_pFiles->GetMemory())) << "a full build";
        EXPECT_GT(m_index.GetLastBuildTime(), kNeverBuilt);
        EXPECT_EQ(m_index.m_bUpdating, 0u);
        ExpectFound(m_index, {{"fresh", "docs/new.txt"}, {"alpha", "docs/a.txt"}});
    }
}

TEST_F(IndexUpdateTest, ABuildThatIsStoppedKeepsTheSavedIndex) {
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "build" : "build in place of an update");
        m_index.ResetIndex();
        m_app.ClearMessages();
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        WriteTree();
        BuildAndSave();
        const std::string described = DescribeIndex(m_index);
        const std::time_t built = m_index.GetLastBuildTime();
        if (!direct) m_index.SetMinWordLength(4);
        const auto before = Snapshot();
        Write("docs/new.txt", "fresh");
        {
            // Stopped in the middle of the walk, with files already read
            // into the new stores.
            ScriptedApp app;
            app.SetTempDir(m_app.GetTempDir());
            int queries = 0;
            app.m_onStopQuery = [&] { return ++queries == 4; };
            if (direct)
                EXPECT_THROW(m_index.Build(), CUserException);
            else
                EXPECT_THROW(m_index.Update(), CUserException);
            EXPECT_EQ(queries, 4);
        }
        // Still the loaded index, options as they were before the run; saving
        // it again writes the same companion files.
        ASSERT_NE(m_index.m_pFiles, nullptr);
        EXPECT_FALSE(m_index.m_pFiles->GetMemory().IsTemporary());
        EXPECT_EQ(m_index.GetLastBuildTime(), direct ? built : kOptionsChanged);
        EXPECT_EQ(m_index.m_pTempLinks, nullptr);
        if (!direct) {
            m_index.SetMinWordLength(3);
            m_index.SetLastBuildTime(built);
        }
        EXPECT_EQ(DescribeIndex(m_index), described);
        Save();
        EXPECT_EQ(Snapshot(), before);
        ExpectFound(m_index, {{"alpha", "docs/a.txt"}, {"fresh", ""}});
    }
}

TEST_F(IndexUpdateTest, OnlyARecordWhoseFileIsPlainlyGoneIsMarkedDeleted) {
    WriteTree();
    AgeTree();
    m_index.AddInclude((m_root + "*.txt").c_str());
    m_index.m_tLastBuild = kNeverBuilt;
    m_index.Build();
    SetVolumeType(3, true);
    // A record whose path cannot be looked at (here: a name too long for the
    // file system) is not known to be gone, unlike b.txt.
    CFileStorage& files = *m_index.m_pFiles;
    DWORD volume = 0;
    for (DWORD r = files.GetFirst(); r != 0 && volume == 0; r = files.GetNext(r))
        if (files.GetFileHeader(r).GetParent() == 0) volume = r;
    const DWORD docs = files.FindInFolder((m_root + "docs/").c_str(), volume);
    ASSERT_NE(docs, 0u);
    const std::string unseen(300, 'x');
    DWORD count = 0;
    files.AddInFolder(unseen.c_str(), docs, &count);
    Save();
    fs::remove(m_root + "docs/b.txt");
    m_index.Update();
    EXPECT_NE(files.FindInFolder(unseen.c_str(), docs), 0u);
    EXPECT_EQ(m_index.m_pFiles->FindInFolder("b.txt", docs), 0u);
}

TEST_F(IndexUpdateTest, AChangedArchiveIsIndexedAgainAndAVanishedOnesMembersAreDeleted) {
    m_index.SetZip(1);
    Write("docs/a.txt", "alpha");
    const std::string zip = m_root + "docs/x.zip";
    // Zip dates have 2 s steps: the members are clearly older or newer than
    // the build, however slowly the test runs.
    const std::time_t now = std::time(nullptr);
    const TestMember nested = TestMember("sub/n.txt", "nested").Time(now - 3600);
    WriteTestZip(zip, {TestMember("m.txt", "inside").Time(now - 3600), nested});
    BuildAndSave();
    ExpectFound(m_index, {{"inside", "docs/x.zip/m.txt"}, {"nested", "docs/x.zip/sub/n.txt"}});

    fs::remove(zip);
    WriteTestZip(zip, {TestMember("m.txt", "changed").Time(now + 3600), nested});
    m_index.Update();
    ExpectFound(m_index, {{"inside", ""},
                          {"changed", "docs/x.zip/m.txt"},
                          {"nested", "docs/x.zip/sub/n.txt"},
                          {"alpha", "docs/a.txt"}});

    fs::remove(zip);
    m_index.Update();
    ExpectFound(m_index, {{"changed", ""}, {"nested", ""}, {"alpha", "docs/a.txt"}});
    for (const std::string& path : RecordPaths()) {
        if (path.find("x.zip") != std::string::npos) {
            EXPECT_NE(path.find("(deleted)"), std::string::npos) << path;
        }
    }
}

// The update meets a changed archive once for each of its folder records
// (and again in the walk of its changed folder); it is read once all the
// same, so a member it cannot read is told once.
TEST_F(IndexUpdateTest, AChangedArchiveOfManyFoldersIsReadOnce) {
    m_index.SetZip(1);
    Write("docs/a.txt", "alpha");
    const std::time_t old = std::time(nullptr) - 3600;
    const std::string x = m_root + "docs/x.zip";
    std::vector<TestMember> members;
    for (const char* name : {"top.txt", "a/one.txt", "b/two.txt", "c/three.txt"})
        members.push_back(TestMember(name, "steady").Time(old));
    WriteTestZip(x, members);
    BuildAndSave();
    const DWORD contents = m_index.m_nContentFiles;

    fs::remove(x);
    members.push_back(TestMember("c/new.txt", "fresh").Time(std::time(nullptr) + 4));
    members.push_back(TestMember("locked.txt", "secret").Encrypted("pw").Time(old));
    WriteTestZip(x, members);
    m_index.Update();
    ExpectFound(m_index, {{"fresh", "docs/x.zip/c/new.txt"}, {"secret", ""}});
    EXPECT_EQ(m_index.m_nContentFiles, contents + 1);
    const std::vector<std::string> messages = m_app.GetMessageTexts();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[0].find("locked.txt"), std::string::npos) << messages[0];
}

// A real folder only named like an archive holds plain files and archives
// of its own; an update keeps both and sees the archive change.
TEST_F(IndexUpdateTest, AnArchiveInARealFolderNamedLikeAnArchiveKeepsItsMembers) {
    m_index.SetZip(1);
    Write("docs/old.zip/p.txt", "plain");
    const std::time_t old = std::time(nullptr) - 3600;
    const std::string y = m_root + "docs/old.zip/y.zip";
    WriteTestZip(y, {TestMember("m.txt", "inside").Time(old)});
    BuildAndSave();
    ExpectFound(m_index, {{"plain", "docs/old.zip/p.txt"}, {"inside", "docs/old.zip/y.zip/m.txt"}});

    m_index.Update();
    ExpectFound(m_index, {{"plain", "docs/old.zip/p.txt"}, {"inside", "docs/old.zip/y.zip/m.txt"}});

    fs::remove(y);
    WriteTestZip(y, {TestMember("m.txt", "changed").Time(std::time(nullptr) + 4)});
    fs::last_write_time(m_root + "docs/old.zip", fs::file_time_type::clock::now() -
                                                     std::chrono::hours(1));
    m_index.Update();
    ExpectFound(m_index, {{"plain", "docs/old.zip/p.txt"},
                          {"inside", ""},
                          {"changed", "docs/old.zip/y.zip/m.txt"}});
    EXPECT_TRUE(m_app.GetMessages().empty()) << ::testing::PrintToString(m_app.GetMessageTexts());
}

TEST_F(IndexUpdateTest, AnArchiveThatLostMembersKeepsOnlyWhatItHoldsAndIsNotReadAgain) {
    m_index.SetZip(1);
    Write("docs/a.txt", "alpha");
    const std::time_t old = std::time(nullptr) - 3600;
    const std::string x = m_root + "docs/x.zip";
    WriteTestZip(
        x, {TestMember("keep.txt", "steady").Time(old), TestMember("gone.txt", "vanish").Time(old),
            TestMember("sub/deep.txt", "below").Time(old)});
    WriteTestZip(m_root + "docs/y.zip", {TestMember("y.txt", "yonder").Time(old)});
    BuildAndSave();
    const DWORD contents = m_index.m_nContentFiles;

    // x.zip loses two members (and its folder sub/); y.zip stays as it was.
    fs::remove(x);
    WriteTestZip(x, {TestMember("keep.txt", "steady").Time(old)});
    m_index.Update();
    EXPECT_TRUE(m_app.GetMessages().empty());
    ExpectFound(m_index, {{"steady", "docs/x.zip/keep.txt"},
                          {"vanish", ""},
                          {"below", ""},
                          {"yonder", "docs/y.zip/y.txt"}});
    std::vector<std::string> deleted;
    for (const std::string& path : RecordPaths())
        if (path.find(" (deleted)") != std::string::npos) deleted.push_back(path);
    EXPECT_EQ(deleted.size(), 3u) << ::testing::PrintToString(deleted);
    // No member was read again: neither x.zip's unchanged one nor y.zip's.
    EXPECT_EQ(m_index.m_nContentFiles, contents);
}

}  // namespace
