/*
 * Tests of zip members indexed as folders. Each test writes archives into the fixture's root with
 * the zip test helpers and runs a build, or, for the update case, calls IndexZipArchive directly
 * in update state. It then checks the file records, the search hits, the messages shown and what
 * the temporary folder still holds. The helpers read the file store: Found searches, LiveRecords
 * and Record skip deleted records, Header reads a live record's header, and LeftInTemp ignores the
 * stores' backing files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "build/buildfixture.h"
#include "criteria/searchcriteria.h"
#include "query/hitmap.h"
#include "store/wordlinks.h"
#include "zip/zipmember.h"
#include "zip/ziptesting.h"

namespace {

namespace fs = std::filesystem;

class ZipIndexTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        fs::create_directories(m_base / "data" / "tovrin");
        std::ofstream(m_base / "data" / "tovrin" / "skip.txt") << "the\n";
        // Only *.txt under the root is included and track-all is off, so a member such as
        // notes.doc gets a record only in the track-all case.
        m_index.SetZip(1);
        m_index.SetTrackAll(0);
        m_index.AddInclude((m_root + "*.txt").c_str());
    }

    void Build() {
        // Resets the last-build time before every build, so a loop of cases builds afresh each
        // time instead of updating.
        m_index.m_tLastBuild = kNeverBuilt;
        m_index.Build();
    }

    // The full paths of the files a phrase finds, as the results list shows
    // them (without deleted records).
    std::vector<std::string> Found(const std::string& phrase) {
        CSearchCriteria none;
        // The hit map is sized from the current file count.
        CHitMap map(CHitMap::BucketsFor(m_index.m_nFiles));
        m_index.Search(phrase, none, map);
        std::vector<std::string> paths;
        // An update leaves the postings of a replaced record behind and only marks the record
        // deleted, so hits on deleted records are dropped here as the results list drops them.
        for (const auto& [file, hit] : map)
            if (!CTextStorage::IsDeleted(m_index.m_pFiles->GetText(file)))
                paths.push_back(m_index.m_pFiles->GetFullPath(file));
        // Sorted so each expectation compares paths regardless of hit order.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // What the extraction left in the temporary folder: everything there but
    // the stores' own backing files.
    std::vector<std::string> LeftInTemp() const {
        std::vector<std::string> left;
        // An entry is kept when it lies in a subfolder or does not end in ".TMP"; "abc.TMP" at the
        // top is a store file and is dropped, while "d/abc.TMP" is kept.
        for (const std::string& e : TreeEntries(m_app.GetTempDir()))
            if (e.find('/') != std::string::npos || e.size() < 4 ||
                e.compare(e.size() - 4, 4, ".TMP") != 0)
                left.push_back(e);
        return left;
    }

    std::vector<std::string> LiveRecords() const {
        std::vector<std::string> live;
        // Deleted records show in RecordPaths with " (deleted)" in their text.
        for (const std::string& path : RecordPaths())
            if (path.find(" (deleted)") == std::string::npos) live.push_back(path);
        std::sort(live.begin(), live.end());
        return live;
    }

    DWORD Record(const std::string& path) const {
        // A linear walk over the store; 0 means no live record has that full path, which the tests
        // use to check that a member got no record.
        for (DWORD r = m_index.m_pFiles->GetFirst(); r != 0; r = m_index.m_pFiles->GetNext(r))
            if (!CTextStorage::IsDeleted(m_index.m_pFiles->GetText(r)) &&
                m_index.m_pFiles->GetFullPath(r) == path)
                return r;
        return 0;
    }
    FileRecordHeader Header(const std::string& path) const {
        return m_index.m_pFiles->GetFileHeader(Record(path));
    }
};

TEST_F(ZipIndexTest, MembersHangUnderFolderRecordsOfTheArchive) {
    WriteTestZip(m_root + "x.zip", {
                                       TestMember("a.txt", "alpha common").Time(SampleMemberTime()),
                                       TestMember("sub/"),
                                       TestMember("sub/b.txt", "bravo common").Time(SampleMemberTime()),
                                       TestMember("sub/notes.doc", "delta"),
                                       TestMember("empty/"),
                                   });
    Write("plain.txt", "common");
    const std::string x = m_root + "x.zip/";
    struct Case {
        BYTE trackAll;
        std::vector<std::string> records;
    } cases[] = {
        {0, {m_root, m_root + "plain.txt", x, x + "a.txt", x + "sub/", x + "sub/b.txt"}},
        // Every member gets a record; only the matching ones their words.
        {1,
         {m_root, m_root + "plain.txt", x, x + "a.txt", x + "sub/", x + "sub/b.txt",
          x + "sub/notes.doc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackAll ? "track all" : "patterns only");
        m_app.ClearMessages();
        m_index.SetTrackAll(c.trackAll);
        Build();
        std::vector<std::string> records = RecordPaths();
        std::sort(records.begin(), records.end());
        EXPECT_EQ(records, c.records);
        // The file count is one more than the listed paths, e.g. 6 listed paths give 7 with
        // track-all off.
        EXPECT_EQ(m_index.m_nFiles, 1 + c.records.size());
        // Three files are read: plain.txt, a.txt and sub/b.txt; notes.doc gets a record with
        // track-all on but its words are never indexed.
        EXPECT_EQ(m_index.m_nContentFiles, 3u);

        EXPECT_EQ(Found("common"),
                  (std::vector<std::string>{m_root + "plain.txt", x + "a.txt", x + "sub/b.txt"}));
        EXPECT_EQ(Found("bravo"), std::vector<std::string>{x + "sub/b.txt"});
        EXPECT_TRUE(Found("delta").empty());

        // Folders hang under the volume, members under their folder, with
        // the member's date and size; the archive itself has no record.
        const DWORD volume = Header(m_root).GetParent();
        EXPECT_EQ(Header(x).GetParent(), volume);
        EXPECT_EQ(Header(x + "sub/").GetParent(), volume);
        EXPECT_EQ(Header(x + "sub/").GetSize(), 0u);
        EXPECT_EQ(Header(x + "sub/b.txt").GetParent(), Record(x + "sub/"));
        EXPECT_EQ(Header(x + "sub/b.txt").GetModified(), SampleMemberTime());
        // 12 is the length of "bravo common", the member's unpacked size.
        EXPECT_EQ(Header(x + "sub/b.txt").GetSize(), 12u);
        // The archive file has no record of its own; its folder record "x.zip/" stands for it.
        EXPECT_EQ(Record(m_root + "x.zip"), 0u);

        EXPECT_TRUE(LeftInTemp().empty()) << ::testing::PrintToString(LeftInTemp());
        EXPECT_TRUE(m_app.GetMessages().empty())
            << ::testing::PrintToString(m_app.GetMessageTexts());
    }
}

TEST_F(ZipIndexTest, NestedArchivesAreFoldersAndTheirDepthIsBounded) {
    // Each level holds a text and the next level under the same name, as an
    // archive that holds itself would.
    const std::vector<std::string> words = {"alpha", "bravo",   "charlie", "delta",
                                            "echo",  "foxtrot", "golf",    "hotel"};
    const std::string work = (m_base / "levels").string() + "/";
    fs::create_directories(work);
    std::string inner;
    // Counts down from 7 to 0, so each archive is written before the one that holds it, and 0.zip,
    // the outermost, is copied to the root.
    for (std::size_t level = words.size(); level-- > 0;) {
        std::vector<TestMember> members = {TestMember(words[level] + ".txt", words[level])};
        if (!inner.empty()) members.push_back(TestMember("x.zip", ReadBytes(inner)));
        inner = work + std::to_string(level) + ".zip";
        WriteTestZip(inner, members);
    }
    fs::copy_file(inner, m_root + "x.zip");
    Build();

    std::string folder = m_root + "x.zip/";
    for (std::size_t level = 0; level < words.size(); ++level) {
        // The indexer of depth d reads level d's text, and a nested archive is opened only while
        // depth + 1 stays below kMaxArchiveNesting, so exactly the levels below that limit are
        // found.
        const std::vector<std::string> expected =
            level < std::size_t(kMaxArchiveNesting)
                ? std::vector<std::string>{folder + words[level] + ".txt"}
                : std::vector<std::string>{};
        EXPECT_EQ(Found(words[level]), expected) << "level " << level;
        folder += "x.zip/";
    }
    const std::vector<std::string> messages = m_app.GetMessageTexts();
    // The only problem is met by the deepest indexer, which reports it once for its own archive.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("nested too deeply"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("\nFile " + m_root + "x.zip/x.zip/x.zip/"), std::string::npos)
        << messages[0];
    EXPECT_TRUE(LeftInTemp().empty());
}

TEST_F(ZipIndexTest, EncryptedMembersNeedTheIndexPassword) {
    WriteTestZip(m_root + "x.zip", {
                                       TestMember("secret.txt", "treasure").Encrypted("s3cret pw"),
                                       TestMember("open.txt", "public"),
                                   });
    struct Case {
        const char* password;
        bool found;
    } cases[] = {{"", false}, {"wrong one", false}, {"s3cret pw", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("password '") + c.password + "'");
        m_app.ClearMessages();
        m_index.SetZipEncrypt(c.password, 0, 0, 1);  // copy restriction does not apply
        Build();
        EXPECT_EQ(Found("public"), std::vector<std::string>{m_root + "x.zip/open.txt"});
        EXPECT_EQ(Found("treasure").size(), c.found ? 1u : 0u);
        const std::vector<std::string> messages = m_app.GetMessageTexts();
        // A failed decryption gives exactly one message per build, and the checks below make sure
        // it names neither the right password nor the one tried.
        ASSERT_EQ(messages.size(), c.found ? 0u : 1u);
        if (!c.found) {
            EXPECT_NE(messages[0].find("secret.txt"), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find("\nFile " + m_root + "x.zip"), std::string::npos);
            EXPECT_EQ(messages[0].find("s3cret"), std::string::npos) << messages[0];
            EXPECT_EQ(messages[0].find("wrong one"), std::string::npos) << messages[0];
        }
        EXPECT_TRUE(LeftInTemp().empty());
    }
}

TEST_F(ZipIndexTest, HostileArchiveWritesOnlyPrivateCopiesAndLeavesNoneBehind) {
    WriteTestZip(m_root + "x.zip", {
                                       TestMember("../../evil.txt", "evil"),
                                       TestMember("/abs.txt", "absolute"),
                                       TestMember("lnk.txt", "/etc/passwd").Mode(0120777),
                                       TestMember("huge.txt", "small data").Stored(),
                                       TestMember("../"),
                                       TestMember("dir/"),
                                       TestMember("run.txt", "setuid").Mode(0104777),
                                   });
    // Declares 4294967280 unpacked bytes for 10 stored ones; that is over 64 MiB and over 100
    // times the stored size, so huge.txt is skipped as a bomb before any record is made.
    PatchDeclaredSize(m_root + "x.zip", "huge.txt", 0xFFFFFFF0);
    m_index.SetTrackAll(1);
    const std::vector<std::string> before = TreeEntries(m_base.string());
    Build();

    // Names never climb or start at the root; no link, folder entry or
    // nameless member becomes a record.
    const std::string x = m_root + "x.zip/";
    std::vector<std::string> records = RecordPaths();
    std::sort(records.begin(), records.end());
    // The link, both folder entries and the skipped huge.txt have no record even with track-all
    // on; run.txt does have one.
    EXPECT_EQ(records,
              (std::vector<std::string>{m_root, x, x + "abs.txt", x + "evil.txt", x + "run.txt"}));
    EXPECT_EQ(Found("evil"), std::vector<std::string>{x + "evil.txt"});
    EXPECT_EQ(Found("absolute"), std::vector<std::string>{x + "abs.txt"});
    EXPECT_EQ(Found("small"), std::vector<std::string>{});

    // Nothing but the stores' backing files was added anywhere.
    const std::vector<std::string> after = TreeEntries(m_base.string());
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    for (const std::string& a : added) {
        // Only the store's backing files in tmp, and whatever sits under data, may have been added
        // by the build.
        const bool store =
            a.rfind("tmp/", 0) == 0 && a.size() > 4 && a.compare(a.size() - 4, 4, ".TMP") == 0;
        EXPECT_TRUE(store || a == "tmp" || a.rfind("data/", 0) == 0 || a == "data") << a;
    }
    EXPECT_TRUE(LeftInTemp().empty()) << ::testing::PrintToString(LeftInTemp());

    const std::vector<std::string> messages = m_app.GetMessageTexts();
    // The single message is the bomb report for huge.txt.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("huge.txt"), std::string::npos) << messages[0];
}

TEST_F(ZipIndexTest, DamagedArchivesAreReportedAndTheBuildGoesOn) {
    // Starts like a zip local header but is no archive, so opening fails and Run shows the error
    // without indexing anything.
    Write("bad.zip", "PK\x03\x04 this is no archive at all");
    WriteTestZip(m_root + "crc.zip", {
                                         TestMember("broken.txt", "checked words").Stored(),
                                         TestMember("fine.txt", "intact"),
                                     });
    // broken.txt is stored uncompressed; corrupting its data makes its extraction fail while
    // fine.txt still extracts.
    CorruptMemberData(m_root + "crc.zip", "broken.txt");
    WriteTestZip(m_root + "z.zip", {TestMember("last.txt", "final")});
    Write("next.txt", "ordinary");
    Build();

    EXPECT_EQ(Found("intact"), std::vector<std::string>{m_root + "crc.zip/fine.txt"});
    EXPECT_TRUE(Found("checked").empty());
    EXPECT_EQ(Found("final"), std::vector<std::string>{m_root + "z.zip/last.txt"});
    EXPECT_EQ(Found("ordinary"), std::vector<std::string>{m_root + "next.txt"});
    // The member record is added only after a successful extraction, so a failed one leaves none.
    EXPECT_EQ(Record(m_root + "crc.zip/broken.txt"), 0u);

    const std::vector<std::string> messages = m_app.GetMessageTexts();
    // One message per damaged archive; z.zip and next.txt, which follow them, are still indexed.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("\nFile " + m_root + "bad.zip"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("broken.txt"), std::string::npos) << messages[1];
    EXPECT_NE(messages[1].find("\nFile " + m_root + "crc.zip"), std::string::npos) << messages[1];
    EXPECT_TRUE(LeftInTemp().empty());
}

// A member that declares far more than its stored bytes could sensibly hold
// is not unpacked at all; a merely well-compressed one is indexed.
TEST_F(ZipIndexTest, ABombMemberIsSkippedWithItsMessageAndTheOthersAreIndexed) {
    std::string repeated;
    // 200000 times "apple " is 1200000 bytes, far below 64 MiB, so however well it compresses
    // dense.txt is no bomb.
    for (int i = 0; i < 200000; ++i) repeated += "apple ";
    WriteTestZip(m_root + "x.zip", {TestMember("bomb.txt", "tiny"), TestMember("dense.txt", repeated),
                                    TestMember("plain.txt", "public")});
    // 70 << 20 is 73400320, over the 67108864 of 64 MiB, and "tiny" is stored in far fewer than a
    // hundredth of that many bytes.
    PatchDeclaredSize(m_root + "x.zip", "bomb.txt", 70u << 20);
    Build();

    EXPECT_EQ(Found("public"), std::vector<std::string>{m_root + "x.zip/plain.txt"});
    EXPECT_EQ(Found("apple"), std::vector<std::string>{m_root + "x.zip/dense.txt"});
    EXPECT_EQ(Record(m_root + "x.zip/bomb.txt"), 0u);
    const std::vector<std::string> messages = m_app.GetMessageTexts();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[0].find("Skipped bomb.txt: it would unpack to 73400320 bytes from "),
              std::string::npos)
        << messages[0];
    EXPECT_TRUE(LeftInTemp().empty());
}

// Many members that cannot be read ask for OK once: the first five are
// named, the rest counted.
TEST_F(ZipIndexTest, ProblemsOfOneArchiveMakeOneMessage) {
    std::vector<TestMember> members;
    // Seven encrypted members that the default password cannot open, to overflow the five problems
    // a message names.
    for (int i = 1; i <= 7; ++i)
        members.push_back(TestMember("m" + std::to_string(i) + ".txt", "words").Encrypted("pw"));
    members.push_back(TestMember("open.txt", "public"));
    WriteTestZip(m_root + "x.zip", members);
    Build();

    EXPECT_EQ(Found("public"), std::vector<std::string>{m_root + "x.zip/open.txt"});
    const std::vector<std::string> messages = m_app.GetMessageTexts();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    const std::string& text = messages[0];
    for (int i = 1; i <= 5; ++i)
        EXPECT_NE(text.find("m" + std::to_string(i) + ".txt"), std::string::npos) << text;
    EXPECT_EQ(text.find("m6.txt"), std::string::npos) << text;
    // After the five names comes the count of the other two, then the archive the message is
    // about.
    EXPECT_NE(text.find("\n... and 2 more\nFile " + m_root + "x.zip"), std::string::npos) << text;
    EXPECT_TRUE(LeftInTemp().empty());
}

TEST_F(ZipIndexTest, InAnUpdateKnownMembersStayAndChangedOrLostOnesAreRenewed) {
    const std::time_t old = SampleMemberTime();
    const std::string x = m_root + "x.zip";
    // Built under a temporary name and read into memory, so only the nested copy inside x.zip
    // exists when the build runs.
    WriteTestZip(m_root + "inner.tmp", {TestMember("c.txt", "charlie").Time(old)});
    const std::string inner = ReadBytes(m_root + "inner.tmp");
    fs::remove(m_root + "inner.tmp");
    WriteTestZip(x, {
                        TestMember("keep.txt", "steady").Time(old),
                        TestMember("change.txt", "oldword").Time(old),
                        TestMember("gone.txt", "vanish").Time(old),
                        TestMember("sub/deep.txt", "below").Time(old),
                        TestMember("inner.zip", inner).Time(old),
                    });
    // The first build records everything with the old date, and sub/ becomes a folder record of
    // its own.
    Build();
    const DWORD volume = Header(m_root).GetParent();

    // The archive as an update finds it, and the update's state as it calls
    // the archive's indexing once for each folder record of the archive.
    WriteTestZip(x, {
                        TestMember("keep.txt", "steady").Time(old),
                        TestMember("change.txt", "newword").Time(std::time(nullptr) + 86400),
                        TestMember("inner.zip", inner).Time(old),
                        TestMember("new.txt", "fresh").Time(old),
                    });
    m_index.m_bUpdating = 1;
    // An update keeps its new postings in a temporary links store, which a plain build does not
    // create.
    m_index.m_pTempLinks =
        MakeStore<CWordLinks>(CWordLinks::kInitial, CWordLinks::kGrowth, "tmp", true);
    const DWORD contentFiles = m_index.m_nContentFiles;
    // Only the first pass indexes; the update's set of visited archives makes the other two return
    // at once.
    for (int pass = 0; pass < 3; ++pass) m_index.IndexZipArchive(x, x, {"*.txt"}, volume);

    // Live records; the old change.txt, gone.txt, sub/ and sub/deep.txt are
    // marked deleted.
    const std::string f = x + "/";
    // inner.zip is unchanged and its folder exists, so it is passed by, and the removal step
    // leaves records inside a live nested archive alone.
    EXPECT_EQ(LiveRecords(),
              (std::vector<std::string>{m_root, f, f + "change.txt", f + "inner.zip/",
                                        f + "inner.zip/c.txt", f + "keep.txt", f + "new.txt"}));
    // The four deleted records: the old change.txt, gone.txt, sub/ and sub/deep.txt.
    EXPECT_EQ(RecordPaths().size(), LiveRecords().size() + 4);
    // Read once each: the changed member (counted already) and the new one.
    EXPECT_EQ(m_index.m_nContentFiles, contentFiles + 1);
    EXPECT_EQ(Found("newword"), std::vector<std::string>{f + "change.txt"});
    EXPECT_TRUE(Found("oldword").empty());
    EXPECT_TRUE(Found("vanish").empty());
    EXPECT_EQ(Found("steady"), std::vector<std::string>{f + "keep.txt"});
    EXPECT_EQ(Found("charlie"), std::vector<std::string>{f + "inner.zip/c.txt"});
    EXPECT_TRUE(LeftInTemp().empty());
    EXPECT_TRUE(m_app.GetMessages().empty()) << ::testing::PrintToString(m_app.GetMessageTexts());
}

// Answers a stop as soon as a member's copy lies in the temporary folder.
class StopWhileExtracted : public CHeadlessApp {
public:
    // Returns true as soon as any folder exists in the temporary folder, i.e. while extraction has
    // left a member's copy there.
    bool IsStopKeyPending() override {
        for (const auto& e : fs::directory_iterator(GetTempDir()))
            if (e.is_directory()) return true;
        return false;
    }
};

TEST_F(ZipIndexTest, StopWhileAMemberIsIndexedLeavesNoCopy) {
    WriteTestZip(m_root + "x.zip", {TestMember("a.txt", "alpha"), TestMember("b.txt", "bravo")});
    StopWhileExtracted app;
    // Shares the fixture's temporary folder so that LeftInTemp looks where this app's extraction
    // writes.
    app.SetTempDir(m_app.GetTempDir());
    m_index.m_tLastBuild = kNeverBuilt;
    // The stop throws CUserException out of the build; while it unwinds, the member copy's
    // destructor deletes the copy and the archive's cleaner empties the temporary folder, which
    // the next check confirms.
    EXPECT_THROW(m_index.Build(), CUserException);
    EXPECT_TRUE(LeftInTemp().empty()) << ::testing::PrintToString(LeftInTemp());
}

}  // namespace
