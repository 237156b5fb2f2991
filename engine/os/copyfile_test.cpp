/*
 * Tests the copy helpers in a fresh folder per test, made in SetUp and removed in TearDown. Write
 * creates a file holding the given bytes and returns its path; Read returns a file's whole
 * content. The checks cover a successful copy, refused copies that must leave every file as it
 * was, and renames that must never replace.
 */
#include "os/copyfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/testfolder.h"

namespace fs = std::filesystem;

namespace {

class CopyFileTest : public testing::Test {
protected:
    void SetUp() override { m_dir = MakeTestFolder("copyfile_"); }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
        return (m_dir / name).string();
    }
    static std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_dir;
};

// The copy replaces the target whole, with the source's mode and time, and
// leaves no sibling behind.
TEST_F(CopyFileTest, CopyReplacesTargetKeepingModeAndTime) {
    // The odd name shows that the path goes through as raw bytes, newline and high byte included.
    const std::string source = Write("a b$'\n\xff", "new bytes");
    const std::string target = Write("target", "old");
    ASSERT_EQ(::chmod(source.c_str(), 0750), 0);
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(source, when);

    ASSERT_EQ(os::CopyFileReplacing(source, target), 0);
    EXPECT_EQ(Read(target), "new bytes");
    EXPECT_EQ(fs::last_write_time(target), when);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    // Only source and target remain: the replacement sibling was renamed onto the target, not left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

// What cannot be copied is refused without touching the target.
TEST_F(CopyFileTest, RefusalsLeaveTargetAlone) {
    const std::string target = Write("target", "keep");
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder");
    const std::string file = Write("file", "x");
    EXPECT_EQ(os::CopyFileReplacing((m_dir / "fifo").string(), target), EINVAL);
    EXPECT_EQ(os::CopyFileReplacing((m_dir / "folder").string(), target), EINVAL);
    EXPECT_EQ(os::CopyFileReplacing((m_dir / "missing").string(), target), ENOENT);
    EXPECT_EQ(os::CopyFileReplacing(file, (m_dir / "folder").string()), EISDIR);
    EXPECT_EQ(os::MoveFileReplacing(file, (m_dir / "folder").string()), EISDIR);
    EXPECT_EQ(Read(target), "keep");
    // Four entries (target, fifo, folder and file) show that no refused call left a sibling
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 4);
}

TEST_F(CopyFileTest, RenameNoReplaceNeverReplaces) {
    const std::string from = Write("from", "a");
    const std::string taken = Write("taken", "b");
    EXPECT_EQ(os::RenameNoReplace(from, taken), EEXIST);
    EXPECT_EQ(Read(taken), "b");
    // Renaming to a free name succeeds, which shows that the refused call before it left from in
    // place.
    ASSERT_EQ(os::RenameNoReplace(from, (m_dir / "free").string()), 0);
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(Read((m_dir / "free").string()), "a");
}

}  // namespace
