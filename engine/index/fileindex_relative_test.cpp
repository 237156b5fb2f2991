// Drive-relative roots: an index whose include entries have no leading '/'
// stores its folders as written and finds its files from the current folder,
// so that the folder it was built in can move (to another mount point, to
// another file system) and the index still opens, searches, extracts and
// updates there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "build/buildfixture.h"
#include "criteria/searchcriteria.h"
#include "host/testfolder.h"
#include "index/indextesting.h"
#include "query/hitmap.h"
#include "zip/zipmember.h"
#include "zip/zipreader.h"
#include "zip/ziptesting.h"

namespace {

namespace fs = std::filesystem;

class RelativeRootsTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        fs::create_directories(m_base / "data" / "tovrin");
        std::ofstream(m_base / "data" / "tovrin" / "skip.txt") << "the\n";
        m_old = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(m_old);
        for (const fs::path& extra : m_extra) fs::remove_all(extra);
        BuildFixture::TearDown();
    }

    // The medium's tree below folder: documents, a folder below them and an
    // archive with one member.
    static void WriteMedium(const fs::path& folder) {
        fs::create_directories(folder / "docs" / "old");
        std::ofstream(folder / "docs" / "a.txt") << "alpha common";
        std::ofstream(folder / "docs" / "old" / "c.txt") << "gamma common";
        std::ofstream(folder / "docs" / "skipped.doc") << "common";
        WriteTestZip((folder / "docs" / "x.zip").string(), {TestMember("m.txt", "zeta common")});
    }

    // Every file and folder below, an hour back: only what a test changes
    // afterwards is newer than the build.
    static void Age(const fs::path& folder) {
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            fs::last_write_time(entry.path(), old);
        fs::last_write_time(folder, old);
    }

    // Builds from inside folder with relative entries and saves the index
    // there, as a disc is made.
    void BuildIn(const fs::path& folder, const std::vector<std::string>& entries,
                 const std::vector<std::string>& excludes = {}) {
        WriteMedium(folder);
        Age(folder);
        fs::current_path(folder);
        for (const std::string& entry : entries) m_index.AddInclude(entry.c_str());
        for (const std::string& entry : excludes) m_index.AddExclude(entry.c_str());
        m_index.SetZip(1);
        m_index.Build();
        SaveIndexDocument(m_index, (folder / "idx.Tov").string());
        m_index.ResetIndex();
    }

    // Moves the folder, even to another file system, and works there.
    void MoveTo(const fs::path& from, const fs::path& to) {
        fs::current_path(m_base);
        fs::create_directories(to.parent_path());
        fs::copy(from, to, fs::copy_options::recursive);
        fs::remove_all(from);
        Age(to);
        fs::current_path(to);
    }

    // The paths a phrase finds, sorted, deleted records left out.
    std::string Found(const std::string& phrase) {
        CHitMap map(CHitMap::BucketsFor(m_index.m_nFiles));
        m_index.Search(phrase, CSearchCriteria(), map);
        std::vector<std::string> paths;
        for (const auto& [file, hit] : map)
            if (!CTextStorage::IsDeleted(m_index.m_pFiles->GetText(file)))
                paths.push_back(m_index.m_pFiles->GetFullPath(file));
        std::sort(paths.begin(), paths.end());
        std::string out;
        for (const std::string& p : paths) out += (out.empty() ? "" : " ") + p;
        return out;
    }

    // The live records' paths; a path met twice is a record made twice.
    std::vector<std::string> LivePaths() const {
        std::vector<std::string> paths;
        for (const std::string& p : RecordPaths())
            if (p.find(" (deleted)") == std::string::npos) paths.push_back(p);
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    fs::path m_old;
    std::vector<fs::path> m_extra;
};

TEST_F(RelativeRootsTest, AnIndexWorksFromWhereverItsFolderMoved) {
    struct Case {
        std::vector<std::string> entries;
        const char* prefix;  // how the folders of the documents are stored
        const char* root;    // the text of the root's folder record
    };
    const Case cases[] = {
        {{"docs/*.txt"}, "", "docs/"},
        {{"./docs/*.txt"}, "./", "./docs/"},
        // The current folder holds the other root; its walk names them all.
        {{"docs/*.txt", "*.txt"}, "./", "./"},
    };
    for (const Case& c : cases) {
        const std::string p = c.prefix;
        SCOPED_TRACE(c.entries.front() + " " + p);
        const fs::path built = m_base / "staging";
        const fs::path moved = m_base / "media" / "you" / "DISC";
        BuildIn(built, c.entries);
        MoveTo(built, moved);

        LoadIndexDocument(m_index, (moved / "idx.Tov").string());
        EXPECT_EQ(m_index.m_include, c.entries);
        // A folder, and "./" no hidden one for its leading dot.
        const DWORD root = m_index.m_pFiles->FindFolderOnAnyVolume(c.root);
        ASSERT_NE(root, 0u);
        EXPECT_EQ(m_index.m_pFiles->GetFileHeader(root).GetAttributes() & 0x12, 0x10u);
        EXPECT_EQ(Found("common"),
                  p + "docs/a.txt " + p + "docs/old/c.txt " + p + "docs/x.zip/m.txt");
        const std::string member = p + "docs/x.zip/m.txt";
        const std::string copy =
            ExtractZipMember(member, FindMemberArchive(member), false, m_index);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(ReadBytes(copy), "zeta common");
        DeleteExtractedCopy(copy);

        // An update there finds what changed, once, and keeps what did not.
        std::ofstream(moved / "docs" / "new.txt") << "fresh common";
        std::ofstream(moved / "docs" / "old" / "c.txt") << "gamma renewed";
        m_index.Update();
        EXPECT_TRUE(m_app.GetMessages().empty());
        EXPECT_EQ(Found("common"),
                  p + "docs/a.txt " + p + "docs/new.txt " + p + "docs/x.zip/m.txt");
        EXPECT_EQ(Found("renewed"), p + "docs/old/c.txt");
        const std::vector<std::string> live = LivePaths();
        EXPECT_EQ(std::adjacent_find(live.begin(), live.end()), live.end())
            << "a record made twice";

        m_index.ResetIndex();
        m_index.ClearIncludes();
        fs::current_path(m_base);
        fs::remove_all(m_base / "media");
    }
}

// An exclude entry written with or without the leading "./" catches the
// same files, however the include entries were written (which decides how
// the folders are stored), at the build and at an update elsewhere.
TEST_F(RelativeRootsTest, RelativeExcludesHoldHoweverTheRootsWereWritten) {
    struct Case {
        std::vector<std::string> entries;
        const char* exclude;
        const char* found;  // after the update, the folders' "./" left out
    };
    const char* withoutOld = "docs/a.txt docs/new.txt docs/x.zip/m.txt";
    const Case cases[] = {
        {{"docs/*.txt"}, "docs/old/*", withoutOld},
        {{"./docs/*.txt"}, "docs/old/*", withoutOld},
        {{"docs/*.txt"}, "./docs/old/*", withoutOld},
        {{"*.txt"}, "docs/old/", withoutOld},
        {{"./docs/*.txt"}, "docs/x.zip/*|docs/new.txt", "docs/a.txt docs/old/c.txt docs/old/d.txt"},
        {{"docs/*.txt"}, "./docs/x.zip", "docs/a.txt docs/new.txt docs/old/c.txt docs/old/d.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.front() + " without " + c.exclude);
        const fs::path built = m_base / "staging";
        const fs::path moved = m_base / "media" / "DISC";
        BuildIn(built, c.entries, {c.exclude});
        MoveTo(built, moved);
        LoadIndexDocument(m_index, (moved / "idx.Tov").string());
        std::ofstream(moved / "docs" / "new.txt") << "fresh common";
        std::ofstream(moved / "docs" / "old" / "d.txt") << "delta common";
        m_index.Update();
        EXPECT_TRUE(m_app.GetMessages().empty());
        std::string found = Found("common");
        for (std::size_t at; (at = found.find("./")) != std::string::npos;) found.erase(at, 2);
        EXPECT_EQ(found, c.found);

        m_index.ResetIndex();
        m_index.ClearIncludes();
        m_index.ClearExcludes();
        fs::current_path(m_base);
        fs::remove_all(m_base / "media");
    }
}

// From a folder that does not hold the roots, an update would take every
// file for gone: it is refused, and the index keeps its records.
TEST_F(RelativeRootsTest, AnUpdateFromAnotherFolderChangesNothing) {
    const fs::path folder = m_base / "staging";
    BuildIn(folder, {"docs/*.txt"});
    fs::current_path(m_base);
    LoadIndexDocument(m_index, (folder / "idx.Tov").string());
    const std::vector<std::string> before = LivePaths();
    const std::time_t lastBuild = m_index.m_tLastBuild;
    EXPECT_THROW(m_index.Update(), CUserException);
    const std::vector<std::string> texts = m_app.GetMessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("docs/ from the current folder, " + m_base.string()), std::string::npos)
        << texts[0];
    EXPECT_EQ(LivePaths(), before);
    EXPECT_EQ(m_index.m_tLastBuild, lastBuild);
    fs::current_path(folder);
    EXPECT_EQ(Found("common"), "docs/a.txt docs/old/c.txt docs/x.zip/m.txt");
}

// A start that names such an index runs it in its own folder rather than
// hand it to a copy that runs elsewhere; it is told by the document alone.
TEST_F(RelativeRootsTest, ADocumentTellsWhetherItHasDriveRelativeRoots) {
    const fs::path folder = m_base / "staging";
    BuildIn(folder, {"/abs/*", "docs/*.txt"});
    EXPECT_TRUE(CFileIndex::HasDriveRelativeRoots((folder / "idx.Tov").string()));
    m_index.ClearIncludes();
    BuildIn(m_base / "other", {"/abs/*", "*:/x/*"});
    EXPECT_FALSE(CFileIndex::HasDriveRelativeRoots((m_base / "other" / "idx.Tov").string()));
    for (const char* bad : {"missing.Tov", "readme.txt"}) {
        WriteBytes((m_base / "readme.txt").string(), "not an index at all");
        EXPECT_FALSE(CFileIndex::HasDriveRelativeRoots((m_base / bad).string())) << bad;
    }
}

// A medium built on one file system and updated on another (a stick built
// on the disk, or the other way round) keeps the volume record its records
// hang under: the roots are not walked into a second set of records.
TEST_F(RelativeRootsTest, AnUpdateOnAnotherFileSystemMakesNoSecondRecords) {
    struct stat here {
    }, shm{};
    if (::stat(m_base.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "needs a second file system at /dev/shm";
    const fs::path other = fs::path("/dev/shm") / m_base.filename();
    m_extra.push_back(other);
    const std::pair<fs::path, fs::path> moves[] = {
        {m_base / "staging", other / "DISC"},
        {other / "staging", m_base / "DISC"},
    };
    for (const auto& [from, to] : moves) {
        SCOPED_TRACE(from.string() + " -> " + to.string());
        BuildIn(from, {"docs/*.txt"});
        MoveTo(from, to);
        LoadIndexDocument(m_index, (to / "idx.Tov").string());
        const std::vector<std::string> before = LivePaths();

        std::ofstream(to / "docs" / "new.txt") << "fresh common";
        m_index.Update();
        EXPECT_TRUE(m_app.GetMessages().empty());
        EXPECT_EQ(Found("common"), "docs/a.txt docs/new.txt docs/old/c.txt docs/x.zip/m.txt");
        std::vector<std::string> expected = before;
        expected.push_back("docs/new.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(LivePaths(), expected);

        m_index.ResetIndex();
        m_index.ClearIncludes();
        fs::current_path(m_base);
        fs::remove_all(to);
    }
}

}  // namespace
