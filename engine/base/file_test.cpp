/*
 * Exercises CFile against real files, each test in a fresh folder. It covers reading, writing and
 * seeking; creation with and without truncation; the cause, errno and path of failed opens; the
 * lock pairs that sharing allows or refuses; length changes, including an injected full disk;
 * status attributes and times; and the static path operations. The fixture removes the folder and
 * resets the injection hook after every test.
 */
#include "base/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "os/file.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(testing::TempDir()) /
                (std::string("tovrin_file_") + info->name() + "_" + std::to_string(std::random_device{}()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // Clears any pending injected failure so it cannot leak into the next test.
        os::FailNextSetFileLength(0);
        std::error_code ec;
        // Restores owner permissions on "ro" before removal; errors go into ec, so a missing entry
        // is not a failure.
        fs::permissions(m_dir / "ro", fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string ReadText(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
};

TEST_F(FileTest, WritesSeeksAndReads) {
    CFile f(Path("a"), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_GE(f.GetHandle(), 0);
    EXPECT_EQ(f.GetFilePath(), Path("a"));
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetPosition(), 11u);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u) << "at the end";
    // "hello world" is 11 bytes long, so -5 from the end lands at 6 and -1 from there lands at 5;
    // -100 from 5 would fall before the start.
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    EXPECT_EQ(f.Seek(-1, CFile::current), 5u);
    try {
        f.Seek(-100, CFile::current);
        FAIL() << "seek before the start";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    f.Flush();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadText("a"), "hello world");
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncate) {
    WriteText("a", "old text");
    {
        // With modeNoTruncate the 8-byte "old text" stays, so writing "new" at the start
        // overwrites only three bytes and leaves "new text". A plain modeCreate open then empties
        // the file.
        CFile f(Path("a"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 8u);
        f.Write("new", 3);
    }
    EXPECT_EQ(ReadText("a"), "new text");
    {
        CFile f(Path("a"), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 0u);
    }
    EXPECT_EQ(ReadText("a"), "");
}

TEST_F(FileTest, FailedOpensReportCauseErrnoAndPath) {
    WriteText("file", "x");
    fs::create_directories(m_dir / "dir");
    // Each case pairs a failing path with the cause it must yield: a missing file or folder gives
    // fileNotFound, a path through a regular file gives badPath, and opening a folder gives
    // accessDenied.
    struct Case {
        const char* name;
        std::string path;
        unsigned flags;
        CFileException::Cause cause;
    } cases[] = {
        {"missing", Path("missing"), CFile::modeRead, CFileException::fileNotFound},
        {"missing folder", Path("nodir/x"), CFile::modeCreate | CFile::modeWrite,
         CFileException::fileNotFound},
        {"below a file", Path("file/x"), CFile::modeRead, CFileException::badPath},
        {"a folder", Path("dir"), CFile::modeRead, CFileException::accessDenied},
    };
    for (const Case& c : cases) {
        CFile f;
        CFileException error(CFileException::none, 0, "");
        // Open must report through the out-parameter and leave the object closed, and the
        // constructor must throw the same cause.
        EXPECT_FALSE(f.Open(c.path, c.flags, &error)) << c.name;
        EXPECT_FALSE(f.IsOpen()) << c.name;
        EXPECT_EQ(error.m_cause, c.cause) << c.name;
        EXPECT_NE(error.m_lOsError, 0) << c.name;
        EXPECT_EQ(error.m_strFileName, c.path) << c.name;
        try {
            CFile g(c.path, c.flags);
            ADD_FAILURE() << c.name << ": the constructor did not throw";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
        }
    }
}

TEST_F(FileTest, SharingDeniesWithoutWaiting) {
    // A shareDenyWrite reader takes a shared lock and a shareExclusive writer takes an exclusive
    // one. So two readers coexist, while every listed pair with a locked writer is refused;
    // shareDenyNone takes no lock and gets in beside either.
    const unsigned reader = CFile::modeRead | CFile::shareDenyWrite;
    const unsigned writer = CFile::modeReadWrite | CFile::shareExclusive;
    struct Case {
        const char* name;
        unsigned first, second;
        bool allowed;
    } cases[] = {
        {"reader then reader", reader, reader, true},
        {"reader then writer", reader, writer, false},
        {"writer then reader", writer, reader, false},
        {"writer then writer", writer, writer, false},
        {"reader then writer denying writes", reader,
         CFile::modeReadWrite | CFile::shareDenyWrite, false},
        {"writer denying writes then reader", CFile::modeWrite | CFile::shareDenyWrite, reader,
         false},
        {"no share flag is exclusive", CFile::modeRead, reader, false},
        {"reader then unlocked writer", reader, CFile::modeWrite | CFile::shareDenyNone, true},
        {"unlocked reader then writer", CFile::modeRead | CFile::shareDenyNone, writer, true},
        {"reader then creating writer", reader,
         CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, false},
    };
    // first and second are destroyed at the end of each pass, which releases their locks before
    // the file is rewritten for the next case.
    for (const Case& c : cases) {
        WriteText("shared", "content");
        CFile first(Path("shared"), c.first);
        CFile second;
        CFileException error(CFileException::none, 0, "");
        EXPECT_EQ(second.Open(Path("shared"), c.second, &error), c.allowed) << c.name;
        if (!c.allowed) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation) << c.name;
            // The creating-writer case shows that truncation waits for the lock: a refused
            // modeCreate open leaves the content untouched.
            EXPECT_EQ(ReadText("shared"), "content") << c.name << ": a refused open changed the file";
        }
    }
    // Once the holder is gone the writer gets in.
    {
        // The reader closes at the end of this block, dropping its shared lock so the exclusive
        // writer can open.
        CFile r(Path("shared"), reader);
    }
    CFile w(Path("shared"), writer);
    EXPECT_TRUE(w.IsOpen());
}

TEST_F(FileTest, SetLengthGrowsWithZerosAndShrinks) {
    CFile f(Path("a"), CFile::modeCreate | CFile::modeReadWrite);
    f.Write("ab", 2);
    // Growing from 2 to 4096 bytes keeps "ab" and fills the rest with zeros; shrinking to 1 leaves
    // only "a".
    f.SetLength(4096);
    EXPECT_EQ(f.GetLength(), 4096u);
    std::string content = ReadText("a");
    ASSERT_EQ(content.size(), 4096u);
    EXPECT_EQ(content.substr(0, 2), "ab");
    EXPECT_EQ(content.find_first_not_of('\0', 2), std::string::npos) << "growth is zero-filled";
    f.SetLength(1);
    EXPECT_EQ(f.GetLength(), 1u);
    EXPECT_EQ(ReadText("a"), "a");
}

TEST_F(FileTest, InjectedFullDiskFailsSetLengthOnce) {
    CFile f(Path("a"), CFile::modeCreate | CFile::modeReadWrite);
    f.SetLength(100);
    // The hook makes the next SetFileLength fail once with ENOSPC, which maps to diskFull.
    os::FailNextSetFileLength(ENOSPC);
    try {
        f.SetLength(1 << 20);
        FAIL() << "SetLength did not fail";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
        EXPECT_EQ(e.m_lOsError, ENOSPC);
        EXPECT_EQ(e.m_strFileName, Path("a"));
    }
    EXPECT_EQ(f.GetLength(), 100u) << "a failed growth leaves the length";
    f.SetLength(200);
    EXPECT_EQ(f.GetLength(), 200u) << "the hook fires once";
}

TEST_F(FileTest, StatusGivesSizeTimesAndAttributes) {
    WriteText("plain", "12345");
    WriteText(".hidden", "");
    WriteText("readonly", "");
    fs::permissions(Path("readonly"), fs::perms::owner_read);
    fs::create_directories(m_dir / "dir");
    fs::create_directories(m_dir / ".hdir");
    // A regular file has 0x20, plus 0x02 for a leading dot and 0x01 without owner write, so
    // ".hidden" is 0x22 and "readonly" is 0x21. Folders have 0x10 instead, so ".hdir" gives 0x12.
    struct Case {
        const char* name;
        unsigned attribute;
    } cases[] = {
        {"plain", 0x20}, {".hidden", 0x22}, {"readonly", 0x21}, {"dir", 0x10}, {".hdir", 0x12},
    };
    for (const Case& c : cases) {
        CFileStatus st;
        ASSERT_TRUE(CFile::GetStatus(Path(c.name), st)) << c.name;
        EXPECT_EQ(st.m_attribute, c.attribute) << c.name;
        EXPECT_EQ(st.m_szFullName, Path(c.name)) << c.name;
    }
    CFileStatus st;
    EXPECT_FALSE(CFile::GetStatus(Path("missing"), st));
    // An empty path is refused before any system call.
    EXPECT_FALSE(CFile::GetStatus("", st));

    const std::time_t when = 1000000000;  // 2001-09-09
    CFile::SetModifiedTime(Path("plain"), when);
    ASSERT_TRUE(CFile::GetStatus(Path("plain"), st));
    EXPECT_EQ(st.m_mtime, when);
    EXPECT_EQ(st.m_size, 5u);

    // The open file reports the same time, size and attribute as the path query.
    CFile f(Path("plain"), CFile::modeRead | CFile::shareDenyWrite);
    CFileStatus open;
    ASSERT_TRUE(f.GetStatus(open));
    EXPECT_EQ(open.m_mtime, when);
    EXPECT_EQ(open.m_size, 5u);
    EXPECT_EQ(open.m_attribute, 0x20u);
    EXPECT_FALSE(CFile().GetStatus(open)) << "a closed file has no status";

    try {
        CFile::SetModifiedTime(Path("missing"), when);
        FAIL() << "SetModifiedTime on a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(FileTest, RemoveRenameAndSameFile) {
    WriteText("a", "A");
    WriteText("b", "B");
    EXPECT_TRUE(CFile::IsSameFile(Path("a"), Path("a")));
    // Paths that differ as text still match when they reach the same file, whether through a "."
    // segment or a hard link; a missing path does not match.
    EXPECT_TRUE(CFile::IsSameFile(Path("a"), (m_dir / "." / "a").string()));
    fs::create_hard_link(Path("a"), Path("link"));
    EXPECT_TRUE(CFile::IsSameFile(Path("a"), Path("link")));
    EXPECT_FALSE(CFile::IsSameFile(Path("a"), Path("b")));
    EXPECT_FALSE(CFile::IsSameFile(Path("a"), Path("missing")));

    CFile::Rename(Path("a"), Path("c"));
    EXPECT_EQ(ReadText("c"), "A");
    CFile::Rename(Path("c"), Path("b"));  // replaces
    EXPECT_EQ(ReadText("b"), "A");
    CFile::Remove(Path("b"));
    EXPECT_FALSE(fs::exists(Path("b")));

    // Both operations on a missing path must throw fileNotFound naming that path; for Rename, that
    // is the source path.
    for (auto op : {0, 1}) {
        try {
            if (op == 0) CFile::Remove(Path("missing"));
            else CFile::Rename(Path("missing"), Path("x"));
            ADD_FAILURE() << "operation " << op << " on a missing file";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::fileNotFound) << op;
            EXPECT_EQ(e.m_strFileName, Path("missing")) << op;
        }
    }
}

TEST_F(FileTest, MoveHandsOverTheDescriptor) {
    CFile a(Path("a"), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    int fd = a.GetHandle();
    // Moving leaves the source closed and passes the same descriptor along; the final Write shows
    // the moved-to object is still usable.
    CFile b(std::move(a));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(b.GetHandle(), fd);
    CFile c;
    c = std::move(b);
    EXPECT_EQ(c.GetHandle(), fd);
    EXPECT_EQ(c.GetFilePath(), Path("a"));
    c.Write("x", 1);
}

}  // namespace
