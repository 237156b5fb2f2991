/*
 * Checks building a file index from a small temporary tree: which folder and file records appear,
 * which words and postings are stored, the byte sizes of the stores, the saved form reloaded in a
 * separate process, and progress texts. Each test writes files, sets includes, excludes and
 * track-all on m_index, then builds and inspects the result through the fixture's RecordPaths,
 * Word, Postings and DescribeIndex helpers. The stop tests swap in app and frame objects whose
 * stop query answers yes at a chosen moment. They then compare the index's store pointers,
 * counters and last-build time with the values from before the build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "build/buildfixture.h"
#include "build/volumetable.h"
#include "criteria/searchcriteria.h"
#include "host/recordingframe.h"
#include "host/recordinglog.h"
#include "index/indextesting.h"
#include "os/fifo.h"
#include "os/forkrun.h"
#include "query/hitmap.h"
#include "store/wordlinks.h"

namespace {

namespace fs = std::filesystem;

// Fixture that adds a shared tree of text and document files and a build helper to BuildFixture.
class IndexBuildTest : public BuildFixture {
protected:
    // docs/ and docs/old/ hold text, other/ documents; skip/ is excluded by
    // the tests that want it.
    void WriteTree() {
        // Content lengths feed the byte totals checked later: this one is 24 bytes, b.txt 11,
        // notes.doc 5, secret.txt 12, c.txt 12, d.doc 7, e.txt 4.
        Write("docs/a.txt", "alpha beta common common");
        Write("docs/b.txt", "beta common");
        Write("docs/notes.doc", "delta");
        Write("docs/secret.txt", "hidden words");
        Write("docs/old/c.txt", "common gamma");
        Write("other/d.doc", "epsilon");
        Write("other/e.txt", "zeta");
        Write("skip/x.txt", "excluded");
    }
    // The last-build time is reset to kNeverBuilt before every build, so each call starts from an
    // index marked as never built, and the time check after a build can compare against that
    // value.
    void Build() {
        m_index.m_tLastBuild = kNeverBuilt;
        m_index.Build();
    }
};

TEST_F(IndexBuildTest, TwoEntriesMergeIntoOneRootWithPatternsPerFolder) {
    WriteTree();
    // With track-all off, only files matching an include pattern are recorded; the track-all cases
    // further down show non-matching files being recorded too.
    m_index.SetTrackAll(0);
    m_index.AddInclude((m_root + "docs/*.txt").c_str());
    m_index.AddInclude((m_root + "*.doc").c_str());
    // A trailing slash makes the pattern match a folder; the next pattern matches a file name
    // anywhere.
    m_index.AddExclude("*/skip/");
    m_index.AddExclude("*secret*");
    Build();

    // One root: the folder both entries share; *.txt applies in docs/ and
    // below, *.doc everywhere; the excluded folder and file are absent.
    const std::vector<std::string> expected = {
        m_root,
        m_root + "docs/",
        m_root + "docs/a.txt",
        m_root + "docs/b.txt",
        m_root + "docs/notes.doc",
        m_root + "docs/old/",
        m_root + "docs/old/c.txt",
        m_root + "other/",
        m_root + "other/d.doc",
    };
    EXPECT_EQ(RecordPaths(), expected);
    // Nine listed records plus the volume record that heads the file store gives 10.
    EXPECT_EQ(m_index.m_nFiles, 1u + expected.size());  // the volume too
    // The five indexed files are a.txt, b.txt, notes.doc, old/c.txt and d.doc; 24 + 11 + 5 + 12 +
    // 7 below are their lengths.
    EXPECT_EQ(m_index.m_nContentFiles, 5u);
    EXPECT_EQ(m_index.m_nWords, 6u);  // alpha beta common delta gamma epsilon
    EXPECT_EQ(m_index.m_nBytes, 24u + 11 + 5 + 12 + 7);
    EXPECT_EQ(Word("hidden"), 0u);
    EXPECT_EQ(Word("excluded"), 0u);
    // other/e.txt matches *.txt, but that pattern only applies within docs/, so its word is never
    // stored.
    EXPECT_EQ(Word("zeta"), 0u);
    EXPECT_GT(m_index.GetLastBuildTime(), kNeverBuilt);
    // The temporary link store used during the build must be released once the build ends.
    EXPECT_EQ(m_index.m_pTempLinks, nullptr);
}

// What a set of searches finds, as sorted "path:hits" texts.
std::string SearchResults(CFileIndex& index) {
    // A default criteria object sets no file-name filter; txtOnly limits hits to names matching
    // *.txt.
    CSearchCriteria none;
    CSearchCriteria txtOnly;
    txtOnly.SetFileName("*.txt");
    std::string out;
    const std::pair<const char*, const CSearchCriteria*> searches[] = {
        {"common", &none}, {"beta | delta", &none}, {"com*", &txtOnly},
        {"alpha ^gamma", &none}, {"", &txtOnly},
    };
    for (const auto& [phrase, criteria] : searches) {
        CHitMap map;
        index.Search(phrase, *criteria, map);
        std::vector<std::string> hits;
        // The hit map's iteration order is not relied on; each hit becomes a "path:count" text,
        // and the texts are sorted so that two indexes can be compared as plain strings.
        for (const auto& [file, hit] : map)
            hits.push_back(index.m_pFiles->GetFullPath(file) + ":" + std::to_string(hit.nHits));
        std::sort(hits.begin(), hits.end());
        out += std::string(phrase) + " =";
        for (const std::string& h : hits) out += " " + h;
        out += "\n";
    }
    return out;
}

TEST_F(IndexBuildTest, SavedIndexGivesTheSameResultsInAnotherProcess) {
    WriteTree();
    fs::create_directories(m_base / "data" / "tovrin");
    // A skip.txt holding "delta" is written before the build; the check on "skip delta" in the
    // description shows that the skip words are part of what is saved.
    std::ofstream(m_base / "data" / "tovrin" / "skip.txt") << "delta\n";
    m_index.AddInclude((m_root + "*.txt").c_str());
    m_index.AddInclude((m_root + "*.doc").c_str());
    Build();
    const std::string path = (m_base / "idx.Tov").string();
    {
        CPathDocument doc(path);
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store, &doc);
        m_index.Serialize(ar);
        // Close flushes the archive while the file is still open; the scope then closes the file
        // before the child process opens it again.
        ar.Close();
    }
    // The description, search results and message list are all captured in the parent before the
    // fork, so the child compares against values it did not compute itself.
    const std::string records = DescribeIndex(m_index);
    const std::string results = SearchResults(m_index);
    ASSERT_NE(results.find(m_root + "docs/a.txt:"), std::string::npos) << results;
    ASSERT_NE(records.find("skip delta"), std::string::npos);
    ASSERT_TRUE(m_app.GetMessageTexts().empty());

    // A process of its own: nothing but the saved files reaches it.
    const int failed = RunInChildProcesses(1, [&](int) {
        CFileIndex loaded;
        CPathDocument doc(path);
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load, &doc);
        loaded.Serialize(ar);
        // Distinct return codes tell which comparison failed; the call returns how many child
        // processes failed, which the test expects to be zero.
        if (DescribeIndex(loaded) != records) return 1;
        if (SearchResults(loaded) != results) return 2;
        return m_app.GetMessageTexts().empty() ? 0 : 3;
    });
    EXPECT_EQ(failed, 0);
}

TEST_F(IndexBuildTest, PostingsBlocksAndCompanionSizes) {
    WriteTree();
    // The same tree is built twice, first with word counts and then without, so that both postings
    // layouts get checked.
    for (DWORD counts : {1u, 0u}) {
        SCOPED_TRACE(counts ? "with counts" : "without counts");
        m_index.SetIncludeWordCounts(counts);
        m_index.ClearIncludes();
        m_index.AddInclude((m_root + "docs/*.txt").c_str());
        m_index.SetTrackAll(0);
        Build();
        // common: a.txt (twice), b.txt, old/c.txt. The latest file is in
        // the header; one block holds the two earlier ones, newer first.
        const std::string two = counts ? "1" : "255";
        const std::string none = counts ? "0" : "255";
        EXPECT_EQ(Postings("common"),
                  (std::vector<std::string>{"c.txt:0", "b.txt:" + none, "a.txt:" + two}));
        EXPECT_EQ(Postings("beta"), (std::vector<std::string>{"b.txt:0", "a.txt:" + none}));
        EXPECT_EQ(Postings("gamma"), (std::vector<std::string>{"c.txt:0"}));
        WordRecordHeader gamma(m_index.m_pWords->GetHeader(Word("gamma")));
        // gamma occurs in only one file, so it has no block and its newest-block offset is 0.
        EXPECT_EQ(gamma.GetNewestBlock(), 0u);
        // The reserved 4 bytes, then one block per word met in several
        // files: (earlier files + zero entry) entries and the older-block
        // offset.
        const DWORD entry = counts ? 5 : 4;
        const DWORD beta = 2 * entry + 4;
        EXPECT_EQ(m_index.m_pLinks->GetMemory().GetUsed(), 4 + beta + (3 * entry + 4));
        EXPECT_EQ(m_index.m_pLinks->GetMemory().GetCapacity(), 0xFFFFu);
        EXPECT_EQ(m_index.m_pLinks->IsWithCounts(), counts != 0);
        // The first block starts right after the reserved bytes.
        EXPECT_EQ(WordRecordHeader(m_index.m_pWords->GetHeader(Word("beta"))).GetNewestBlock(), 4u);
        // Records: link, 16-byte header, text, NUL.
        DWORD fileBytes = 0;
        // Each file record is 20 bytes (4-byte link plus 16-byte header), then its text and a
        // terminating NUL; the store's used size must equal exactly that sum.
        for (DWORD r = m_index.m_pFiles->GetFirst(); r != 0; r = m_index.m_pFiles->GetNext(r))
            fileBytes += 20 + DWORD(std::string(m_index.m_pFiles->GetText(r)).size()) + 1;
        EXPECT_EQ(m_index.m_pFiles->GetMemory().GetUsed(), fileBytes);
        EXPECT_EQ(m_index.m_pFiles->GetMemory().GetCapacity(), 0xFFFFu);
        DWORD wordBytes = 0;
        // With no excludes in this test, secret.txt is indexed, so its words hidden and words are
        // in the store too.
        for (const char* w : {"alpha", "beta", "common", "hidden", "words", "gamma"})
            wordBytes += 20 + DWORD(std::string(w).size()) + 1;
        EXPECT_EQ(m_index.m_pWords->GetMemory().GetUsed(), wordBytes);
        EXPECT_EQ(m_index.m_pWords->GetMemory().GetCapacity(), 0x1FFFFu);
    }
}

TEST_F(IndexBuildTest, EntriesExclusionsAndTrackAll) {
    WriteTree();
    struct Case {
        const char* name;
        std::vector<std::string> include;
        std::vector<std::string> exclude;
        BYTE trackAll;
        std::vector<std::string> records;  // relative to the tree
        std::vector<std::string> words;    // the word store, in order
    };
    const std::vector<Case> cases = {
        {"trailing slash indexes no words", {"docs/"}, {}, 0, {"docs/", "docs/old/"}, {}},
        {"trailing slash with track-all records files",
         {"docs/"},
         {},
         1,
         {"docs/", "docs/a.txt", "docs/b.txt", "docs/notes.doc", "docs/old/", "docs/old/c.txt",
          "docs/secret.txt"},
         {}},
        {"file-name entry", {"other/e.txt"}, {}, 0, {"other/", "other/e.txt"}, {"zeta"}},
        {"excluded folder and file",
         {"docs/*.txt"},
         {"*/old/", "*secret*"},
         0,
         {"docs/", "docs/a.txt", "docs/b.txt"},
         {"alpha", "beta", "common"}},
        {"excluded file recorded with track-all",
         {"docs/*.txt"},
         {"*/OLD/", "*secret*"},
         1,
         {"docs/", "docs/a.txt", "docs/b.txt", "docs/notes.doc", "docs/secret.txt"},
         {"alpha", "beta", "common"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_index.ClearIncludes();
        m_index.ClearExcludes();
        for (const std::string& e : c.include) m_index.AddInclude((m_root + e).c_str());
        for (const std::string& e : c.exclude) m_index.AddExclude(e.c_str());
        m_index.SetTrackAll(c.trackAll);
        Build();
        std::vector<std::string> records;
        for (const std::string& r : c.records) records.push_back(m_root + r);
        EXPECT_EQ(RecordPaths(), records);
        std::vector<std::string> words;
        for (DWORD w = m_index.m_pWords->GetFirst(); w != 0; w = m_index.m_pWords->GetNext(w))
            words.push_back(m_index.m_pWords->GetText(w));
        // An empty expected word list means the build found no words; the store then holds only
        // the placeholder.
        if (c.words.empty()) {
            // Nothing found: the placeholder alone, which no lookup finds.
            EXPECT_EQ(words, (std::vector<std::string>{"\xFF"
                                                       "fakeword"}));
            EXPECT_EQ(m_index.m_nWords, 1u);
            // The stored text starts with 0xFF, so a lookup of the bare name finds nothing.
            EXPECT_EQ(Word("fakeword"), 0u);
        } else {
            EXPECT_EQ(words, c.words);
        }
    }
}

TEST_F(IndexBuildTest, FifoAndLinkedFolderNeitherBlockNorAreFollowed) {
    Write("docs/a.txt", "alpha");
    Write("outside/b.txt", "beyond");
    // The FIFO's name matches *.txt; the build must pass over it without opening it for reading,
    // which would block with no writer.
    ASSERT_EQ(CreateFifo(m_root + "docs/pipe.txt"), 0);
    // A link to a folder outside docs/ checks that linked folders are not entered; a link to a
    // regular file checks that such a link is indexed as a file.
    fs::create_directory_symlink(m_root + "outside", m_root + "docs/linked");
    fs::create_symlink(m_root + "docs/a.txt", m_root + "docs/z.txt");
    m_index.AddInclude((m_root + "docs/*.txt").c_str());
    Build();
    // The pipe is no file; the linked folder is not entered; a link to a
    // regular file is read as that file.
    EXPECT_EQ(RecordPaths(), (std::vector<std::string>{m_root + "docs/", m_root + "docs/a.txt",
                                                       m_root + "docs/z.txt"}));
    // z.txt comes first because postings list the newest file first.
    EXPECT_EQ(Postings("alpha"), (std::vector<std::string>{"z.txt:0", "a.txt:0"}));
    EXPECT_EQ(Word("beyond"), 0u);
}

TEST_F(IndexBuildTest, RecordsOfVolumeRootAndFiles) {
    Write("docs/a.txt", "alpha");
    m_index.AddInclude((m_root + "docs/*.txt").c_str());
    Build();
    CFileStorage& files = *m_index.m_pFiles;
    // The first record is the volume of the file system that holds the tree.
    const DWORD volume = files.GetFirst();
    CVolumeTable table;
    const os::MountedVolume& mounted = table.ForPath(m_root);
    EXPECT_EQ(files.GetText(volume), VolumeRecordText(mounted));
    EXPECT_EQ(files.GetFileHeader(volume).GetParent(), 0u);
    EXPECT_EQ(files.GetFileHeader(volume).GetAttributes(), mounted.driveType);
    EXPECT_EQ(files.GetFileHeader(volume).GetModified(), 0);

    const DWORD folder = files.FindInFolder((m_root + "docs/").c_str(), volume);
    ASSERT_NE(folder, 0u);
    FileRecordHeader folderHeader = files.GetFileHeader(folder);
    EXPECT_EQ(folderHeader.GetAttributes(), 0x10u);
    EXPECT_EQ(folderHeader.GetSize(), 0u);
    const auto folderTime = fs::last_write_time(m_root + "docs");
    // The stored modified time is whole seconds since the Unix epoch, converted here from the file
    // clock so that both sides use the same unit.
    EXPECT_EQ(folderHeader.GetModified(),
              std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::file_clock::to_sys(folderTime).time_since_epoch())
                  .count());

    const DWORD file = files.FindInFolder("a.txt", folder);
    ASSERT_NE(file, 0u);
    EXPECT_EQ(files.GetFileHeader(file).GetParent(), folder);
    // Size 5 is the length of "alpha".
    EXPECT_EQ(files.GetFileHeader(file).GetSize(), 5u);
    EXPECT_EQ(files.GetFileHeader(file).GetAttributes(), 0x20u);
}

// A name beginning with the deleted mark cannot be a record: the file is
// skipped with a line in the log, so the count matches the records listed
// and none of its words points at a record that no list shows.
TEST_F(IndexBuildTest, NameBeginningWithTheDeletedMarkIsSkippedAndLogged) {
    CRecordingLog log;
    // Log lines are captured only while the recording log is attached; it is detached right after
    // the build, before the local log goes out of scope.
    m_app.SetMessageLog(&log);
    Write("docs/a.txt", "alpha");
    // Split literals keep the escape to one byte, since b, a and d are hex digits. Only a leading
    // 0xFF is refused; b\xFF.txt has the byte in the middle and is kept.
    Write("docs/\xFF" "bad.txt", "omega");
    Write("docs/b\xFF.txt", "beta");
    m_index.AddInclude((m_root + "docs/*.txt").c_str());
    Build();
    m_app.SetMessageLog(nullptr);
    EXPECT_EQ(RecordPaths(), (std::vector<std::string>{m_root + "docs/", m_root + "docs/a.txt",
                                                       m_root + "docs/b\xFF.txt"}));
    // The file count must match the listed records plus the volume, so the skipped file is not
    // counted.
    EXPECT_EQ(m_index.m_nFiles, 1u + RecordPaths().size());  // the volume record too
    EXPECT_EQ(Word("omega"), 0u);
    EXPECT_EQ(log.GetText(), "Skipped " + m_root + "docs/\xFF" "bad.txt: a name that begins with the "
                             "byte 0xFF cannot be stored in the index\n");
}

// A volume label is the start of the volume record's text: one beginning with
// the byte 0xFF would make the record read as deleted.
TEST(VolumeRecordText, ALabelBeginningWithTheDeletedMarkIsLeftOut) {
    os::MountedVolume volume;
    volume.mountPoint = "/media/stick";
    // A label starting with 0xFF is dropped, leaving the mount point alone; any other label gives
    // "label (mount point)", as the next case shows.
    volume.label = "\xFF" "disc";
    EXPECT_EQ(VolumeRecordText(volume), "/media/stick");
    volume.label = "d\xFF" "sc";
    EXPECT_EQ(VolumeRecordText(volume), "d\xFF" "sc (/media/stick)");
}

// Answers the stop query with yes from its n-th call on.
class StopAfterApp : public CHeadlessApp {
public:
    // The counter grows on every stop query; the default threshold is high enough that no query in
    // these tests reaches it.
    int m_nCalls = 0;
    int m_nStopAt = 1 << 30;
    // Returns true from the m_nStopAt-th call on. For example, with m_nStopAt 4, calls 1 to 3
    // answer no and call 4 answers yes.
    bool IsStopKeyPending() override { return ++m_nCalls >= m_nStopAt; }
};

// Asks to stop as soon as the link pass shows its first progress.
class StopAtCountingFrame : public CRecordingFrame {
public:
    explicit StopAtCountingFrame(StopAfterApp& app) : m_app(app) {}
    void SetWindowTitle(const std::string& title) override {
        CRecordingFrame::SetWindowTitle(title);
        // rfind at position 0 is a prefix test. Setting the threshold to 0 makes the very next
        // stop query answer yes, because the pre-incremented count is always at least 0.
        if (title.rfind("Counting", 0) == 0) m_app.m_nStopAt = 0;
    }

private:
    StopAfterApp& m_app;
};

// A stopped build gives the index back the stores (the skip words too),
// counters and last-build time it had, whether the walk or the link pass was
// stopped.
struct IndexState {
    // Store pointers are compared rather than contents, so a stopped build must leave the very
    // same store objects in place.
    const void* files;
    const void* words;
    const void* links;
    const void* skipWords;
    std::time_t lastBuild;
    DWORD nFiles;
    DWORD nWords;
    bool operator==(const IndexState&) const = default;
};

static IndexState StateOf(const CFileIndex& index) {
    return {index.m_pFiles.get(), index.m_pWords.get(), index.m_pLinks.get(),
            index.m_pSkipWords.get(), index.GetLastBuildTime(), index.m_nFiles, index.m_nWords};
}

TEST_F(IndexBuildTest, StopDuringTheWalkLeavesTheIndexAsItWas) {
    WriteTree();
    StopAfterApp app;
    // The stopping app takes the fixture app's temp and program folders, so the build finds the
    // same working paths.
    app.SetTempDir(m_app.GetTempDir());
    app.SetProgramFolder(m_app.GetProgramFolder());
    // The fourth stop query answers yes, which stops the build during the walk. Build is called
    // directly here, without the fixture's reset of the last-build time.
    app.m_nStopAt = 4;
    m_index.AddInclude((m_root + "*.txt").c_str());
    const IndexState before = StateOf(m_index);
    EXPECT_THROW(m_index.Build(), CUserException);
    EXPECT_TRUE(StateOf(m_index) == before);
    EXPECT_EQ(m_index.m_pTempLinks, nullptr);
}

TEST_F(IndexBuildTest, StopDuringTheLinkPassLeavesTheIndexAsItWas) {
    WriteTree();
    m_index.AddInclude((m_root + "*.txt").c_str());
    // A first complete build gives non-null stores, so the stopped second build has real state to
    // restore.
    Build();
    const IndexState before = StateOf(m_index);
    ASSERT_NE(before.files, nullptr);
    StopAfterApp app;
    app.SetTempDir(m_app.GetTempDir());
    app.SetProgramFolder(m_app.GetProgramFolder());
    StopAtCountingFrame frame(app);
    app.SetMainFrame(&frame);
    EXPECT_THROW(m_index.Build(), CUserException);
    app.SetMainFrame(nullptr);
    EXPECT_TRUE(StateOf(m_index) == before);
    EXPECT_EQ(m_index.m_pTempLinks, nullptr);
    // Only the first counting title appears before the stop, which shows the link pass was stopped
    // at its first progress report.
    EXPECT_EQ(frame.GetTitles(), (std::vector<std::string>{"Counting 0%"}));
}

TEST_F(IndexBuildTest, ProgressGoesToStatusAndTitle) {
    Write("docs/a.txt", "alpha beta");
    Write("docs/b.txt", "beta");
    CRecordingFrame frame;
    m_app.SetMainFrame(&frame);
    m_index.AddInclude((m_root + "docs/*.txt").c_str());
    Build();
    m_app.SetMainFrame(nullptr);
    const std::vector<std::string> status = frame.GetStatusTexts();
    // The folder is announced with 0 bytes read so far; after a.txt ("alpha beta") the running
    // total is 10.
    const std::string folder = "Bytes: 0 Indexing: " + m_root + "docs/";
    EXPECT_NE(std::find(status.begin(), status.end(), folder), status.end());
    EXPECT_NE(
        std::find(status.begin(), status.end(), "Bytes: 10 Indexing: " + m_root + "docs/a.txt"),
        status.end());
    // Two words: the counting pass shows 0 % and then every word (step 0).
    EXPECT_EQ(frame.GetTitles(),
              (std::vector<std::string>{"Counting 0%", "Counting 5%",
                                        "Compressing Links 0 to 5000 ", "Done"}));
    EXPECT_EQ(status.back(), "Done");
}

TEST_F(IndexBuildTest, DriveEntriesStandForFixedFileSystems) {
    // The drive wildcard is expanded into one docs/ root per fixed file system, without building
    // anything.
    m_index.AddInclude("*:/docs/*.txt");
    std::vector<std::string> roots;
    m_index.ExpandIncludeRoots(roots);
    std::vector<os::MountedVolume> volumes;
    ASSERT_EQ(os::ListMountedVolumes(volumes), 0);
    bool anyFixed = false;
    for (const os::MountedVolume& v : volumes)
        anyFixed |= !v.pseudo && v.driveType == os::kDriveFixed;
    // Roots must be produced exactly when at least one mounted volume is both non-pseudo and
    // fixed.
    EXPECT_EQ(roots.empty(), !anyFixed);
    for (const std::string& root : roots) {
        SCOPED_TRACE(root);
        ASSERT_GE(root.size(), 6u);
        EXPECT_EQ(root.substr(root.size() - 6), "/docs/");
        // Strips the trailing "/docs/" to get the mount point. For example, "/mnt/data/docs/"
        // gives "/mnt/data", and "/docs/" alone stands for the root mount "/".
        const std::string mount = root.size() == 6 ? "/" : root.substr(0, root.size() - 6);
        bool fixedMount = false;
        for (const os::MountedVolume& v : volumes)
            fixedMount |= v.mountPoint == mount && !v.pseudo && v.driveType == os::kDriveFixed;
        EXPECT_TRUE(fixedMount);
    }
}

}  // namespace
