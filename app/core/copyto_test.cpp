/*
 * Tests CCopyTo in a private folder rebuilt for each case. CAnswers replays a script of overwrite
 * answers and records every question it is asked. CopyToTest builds a fixed tree: sources, targets
 * that already exist, a link to a folder, a folder named like a zip, and two archives. It can also
 * read back a file or an archive member. The table test runs each destination case in a fresh tree
 * and checks the contents on disk and in archives, the missing paths, the number of questions, the
 * start of each message and that the temporary folder is left empty. Two more tests check that
 * mode and time are kept, that links are copied as links, and that unusual names reach a folder
 * and an archive.
 */
#include "copyto.h"

#include <deque>
#include <filesystem>
#include <set>

#include "fileactionstest.h"
#include "index/fileindex.h"
#include "zip/zipreader.h"
#include "zip/zipwriter.h"

namespace fs = std::filesystem;

namespace {

class CAnswers : public COverwriteQuestion {
public:
    // Once the script runs out it answers Cancel, so an unplanned question stops the copy and also
    // shows in the question count.
    OverwriteAnswer Ask(const std::string& message) override {
        m_asked.push_back(message);
        if (m_answers.empty()) return OverwriteAnswer::cancel;
        const OverwriteAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    std::deque<OverwriteAnswer> m_answers;
    std::vector<std::string> m_asked;
};

class CopyToTest : public FileActionsTest {
protected:
    // The link src/sub/tofolder points two levels up, to the test folder itself, so following it
    // would copy the whole tree again. out and full hold older versions of a.txt and b.txt so
    // questions are raised. m.txt is removed after packing, so it exists only as a member of
    // box.zip. old.zip holds an a.txt whose text differs from src/a.txt.
    void SetUp() override {
        FileActionsTest::SetUp();
        Write("src/a.txt", "A");
        Write("src/b.txt", "B");
        Write("src/sub/c.txt", "C");
        Write("src/sub/a.txt", "SA");
        Write("src/sub/deep/d.txt", "D");
        fs::create_directory_symlink("../..", m_root / "src/sub/tofolder");
        Write("out/a.txt", "old a");
        Write("out/exist.txt", "exist");
        Write("full/a.txt", "old a");
        Write("full/b.txt", "old b");
        Write("keep.txt", "keep");
        fs::create_directories(m_root / "xfolder.zip");
        Write("m.txt", "M");
        ASSERT_TRUE(AddFilesToZipArchive({(m_root / "m.txt").string()}, Path("box.zip"), ""));
        fs::remove(m_root / "m.txt");
        Write("old/a.txt", "old member");
        ASSERT_TRUE(AddFilesToZipArchive({Path("old/a.txt")}, Path("old.zip"), ""));
    }

    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }

    // A trailing '/' marks a folder, whose name is then its full path; a file's name is its last
    // part. For example, "src/sub/" gives a folder entry with path root/src/sub/.
    SelectedFile Entry(const std::string& relative) const {
        SelectedFile f;
        f.path = Path(relative);
        f.isFolder = relative.back() == '/';
        const std::string bare = f.isFolder ? relative.substr(0, relative.size() - 1) : relative;
        f.name = f.isFolder ? f.path : bare.substr(bare.rfind('/') + 1);
        return f;
    }

    // "archive|member" reads a member through the zip reader.
    std::string Content(const std::string& what) {
        const std::size_t bar = what.find('|');
        if (bar == std::string::npos) return Read(Path(what));
        CZipReader reader;
        std::string error, local;
        ZipMember member;
        if (!reader.Open(Path(what.substr(0, bar)), &error)) return "<no archive: " + error + ">";
        if (!reader.FindMember(what.substr(bar + 1), member)) return "<no member>";
        if (!reader.Extract(member, "", TempDir(), &local, &error)) return "<" + error + ">";
        const std::string text = Read(local);
        DeleteExtractedCopy(local);
        return text;
    }
};

using A = OverwriteAnswer;

// A table of destinations against selections of one and several files,
// answered through the overwrite question and checked on disk and with the
// zip reader.
TEST_F(CopyToTest, DestinationsAgainstSelections) {
    // questions is how many times the overwrite question must be asked. absent lists paths that
    // must not exist after the run, such as a folder copied into itself.
    struct Case {
        const char* name;
        std::vector<std::string> sources;
        std::string destination;
        std::vector<A> answers;
        std::vector<std::pair<std::string, std::string>> expect;
        std::vector<std::string> absent;
        std::size_t questions;
        std::vector<std::string> messages;  // the start of each message shown
    } cases[] = {
        {"one file into an existing folder", {"src/b.txt"}, "out", {}, {{"out/b.txt", "B"}}, {}, 0, {}},
        {"destination with a trailing /.", {"src/b.txt"}, "out/.", {}, {{"out/b.txt", "B"}}, {}, 0, {}},
        {"one file under a new name", {"src/b.txt"}, "out/new.txt", {}, {{"out/new.txt", "B"}}, {}, 0, {}},
        {"new nested path ending in /", {"src/b.txt"}, "n1/n2/n3/", {}, {{"n1/n2/n3/b.txt", "B"}}, {}, 0, {}},
        {"existing file, Yes", {"src/b.txt"}, "out/exist.txt", {A::yes}, {{"out/exist.txt", "B"}}, {}, 1, {}},
        {"existing file, No", {"src/b.txt"}, "out/exist.txt", {A::no}, {{"out/exist.txt", "exist"}}, {}, 1, {}},
        {"two files, a new name becomes a folder", {"src/a.txt", "src/b.txt"}, "newdir", {},
         {{"newdir/a.txt", "A"}, {"newdir/b.txt", "B"}}, {}, 0, {}},
        {"two files onto an existing file", {"src/a.txt", "src/b.txt"}, "keep.txt", {},
         {{"keep.txt", "keep"}}, {}, 0, {"Several files or a folder"}},
        {"No on the first of two", {"src/a.txt", "src/b.txt"}, "out", {A::no},
         {{"out/a.txt", "old a"}, {"out/b.txt", "B"}}, {}, 1, {}},
        {"All on the first of two", {"src/a.txt", "src/b.txt"}, "full", {A::all},
         {{"full/a.txt", "A"}, {"full/b.txt", "B"}}, {}, 1, {}},
        {"Cancel on the first of two", {"src/a.txt", "src/b.txt"}, "full", {A::cancel},
         {{"full/a.txt", "old a"}, {"full/b.txt", "old b"}}, {}, 1, {}},
        {"a file into its own folder", {"src/a.txt"}, "src", {}, {{"src/a.txt", "A"}}, {}, 0,
         {"Could not copy "}},
        {"a folder into a folder inside it", {"src/sub/"}, "src/sub/inner/", {}, {},
         {"src/sub/inner/sub"}, 0, {"Could not copy "}},
        {"a folder onto itself", {"src/sub/"}, "src", {}, {{"src/sub/c.txt", "C"}}, {}, 0,
         {"Could not copy "}},
        {"a folder tree, links copied as links", {"src/sub/"}, "out", {},
         {{"out/sub/c.txt", "C"}, {"out/sub/deep/d.txt", "D"}}, {}, 0, {}},
        {"a new zip", {"src/a.txt", "src/b.txt"}, "new.zip", {}, {{"new.zip|a.txt", "A"}, {"new.zip|b.txt", "B"}},
         {}, 0, {}},
        {"a zip named in capitals", {"src/a.txt"}, "sub dir/UP.ZIP", {}, {{"sub dir/UP.ZIP|a.txt", "A"}}, {}, 0, {}},
        {"an existing zip, No", {"src/a.txt"}, "old.zip", {A::no}, {{"old.zip|a.txt", "old member"}}, {}, 1, {}},
        {"an existing zip, Yes", {"src/a.txt", "src/b.txt"}, "old.zip", {A::yes},
         {{"old.zip|a.txt", "A"}, {"old.zip|b.txt", "B"}}, {}, 1, {}},
        {"two files of one name into a zip", {"src/a.txt", "src/sub/a.txt"}, "two.zip", {A::yes},
         {{"two.zip|a.txt", "SA"}}, {}, 1, {}},
        {"a folder into a zip", {"src/sub/"}, "f.zip", {}, {}, {"f.zip"}, 0, {"Could not copy "}},
        {"a folder named like a zip", {"src/a.txt"}, "xfolder.zip", {}, {{"xfolder.zip/a.txt", "A"}}, {}, 0, {}},
        {"an archive member", {"box.zip/m.txt"}, "out", {}, {{"out/m.txt", "M"}}, {}, 0, {}},
        {"an archive member into a zip", {"box.zip/m.txt"}, "members.zip", {}, {{"members.zip|m.txt", "M"}},
         {}, 0, {}},
    };
    CFileIndex index;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown then SetUp gives each case an untouched tree, so one case's copies never become
        // another case's existing targets.
        TearDown();
        SetUp();
        m_app.ClearMessages();
        CAnswers answers;
        answers.m_answers.assign(c.answers.begin(), c.answers.end());
        std::vector<SelectedFile> entries;
        for (const std::string& s : c.sources) entries.push_back(Entry(s));
        CCopyTo(index, answers).Run(entries, Path(c.destination));

        for (const auto& [path, content] : c.expect) EXPECT_EQ(Content(path), content) << path;
        for (const std::string& path : c.absent) EXPECT_FALSE(fs::exists(Path(path))) << path;
        EXPECT_EQ(answers.m_asked.size(), c.questions);
        const auto texts = m_app.GetMessageTexts();
        ASSERT_EQ(texts.size(), c.messages.size()) << (texts.empty() ? "" : texts[0]);
        // rfind with position 0 only matches at the start, so this checks that each message begins
        // with the expected prefix.
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.messages[i], 0), 0u) << texts[i];
        // Every extracted archive member must have been deleted again.
        EXPECT_TRUE(TempIsEmpty());
    }
}

// The copy keeps the source's mode and time, and the question names the
// target as designed.
TEST_F(CopyToTest, CopyKeepsModeAndTimeAndAsksByTargetName) {
    const std::string source = Path("src/a.txt");
    // Read and execute for the owner only, with no write bit, and a time 100 hours back, so a copy
    // that took fresh values would not match.
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_exec);
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(100);
    fs::last_write_time(source, when);
    CFileIndex index;
    CAnswers answers;
    answers.m_answers = {A::yes};
    // out/a.txt already exists, so exactly one question is asked, and the scripted Yes replaces
    // it.
    CCopyTo(index, answers).Run({Entry("src/a.txt")}, Path("out"));
    EXPECT_EQ(Read(Path("out/a.txt")), "A");
    EXPECT_EQ(fs::last_write_time(Path("out/a.txt")), when);
    EXPECT_EQ(fs::status(Path("out/a.txt")).permissions(), fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_EQ(answers.m_asked.size(), 1u);
    EXPECT_EQ(answers.m_asked[0], Path("out/a.txt") + "\nAlready exists!\nDo you wish to overwrite it?");

    // A link to a folder is copied as the link, never walked into.
    CCopyTo(index, answers).Run({Entry("src/sub/")}, Path("tree"));
    // tree does not exist, and a folder selection makes it, so the copy lands in tree/sub. The
    // script is empty by now, and no question arose because nothing was there yet.
    EXPECT_TRUE(fs::is_symlink(Path("tree/sub/tofolder")));
    EXPECT_EQ(fs::read_symlink(Path("tree/sub/tofolder")), "../..");
    EXPECT_EQ(Read(Path("tree/sub/deep/d.txt")), "D");
}

// Hostile names travel into a folder and into an archive unchanged.
TEST_F(CopyToTest, HostileNamesArriveUnchanged) {
    CFileIndex index;
    CAnswers answers;
    std::vector<SelectedFile> entries;
    for (const std::string& name : HostileNames()) {
        Write("hostile/" + name, name);
        entries.push_back(Entry("hostile/" + name));
    }
    // The trailing slash makes dest a new folder, and dest.zip is new, so no question or message
    // is expected.
    CCopyTo(index, answers).Run(entries, Path("dest/"));
    CCopyTo(index, answers).Run(entries, Path("dest.zip"));
    for (const std::string& name : HostileNames()) EXPECT_EQ(Read(Path("dest/" + name)), name) << name;
    // Each file went in once; the archive's names are the zip format's
    // business (a '\\' is a separator there, other bytes are read as CP437).
    std::multiset<std::string> contents;
    CZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(Path("dest.zip"), &error)) << error;
    for (std::uint64_t i = 0; i < reader.GetCount(); ++i) {
        ZipMember member;
        std::string local;
        ASSERT_TRUE(reader.GetMember(i, member, &error)) << error;
        ASSERT_TRUE(reader.Extract(member, "", TempDir(), &local, &error)) << error;
        contents.insert(Read(local));
        DeleteExtractedCopy(local);
    }
    // Only the contents are compared, as a multiset, because member names may differ from the file
    // names.
    EXPECT_EQ(contents, std::multiset<std::string>(HostileNames().begin(), HostileNames().end()));
    EXPECT_TRUE(answers.m_asked.empty());
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
}

}  // namespace
