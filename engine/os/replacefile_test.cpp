/*
 * Tests file replacement through the public calls only. Each test runs in a fresh folder under the
 * test temp directory, named from the test's name and a random number, and TearDown removes it.
 * Entries counts what lies in that folder, so a leftover temporary sibling shows up as one entry
 * too many.
 */
#include "os/replacefile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "os/forkrun.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) /
                ("replacefile_" + std::string(testing::UnitTest::GetInstance()
                                                  ->current_test_info()
                                                  ->name()) +
                 "_" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
};

TEST_F(ReplaceFileTest, ReplacesWholeFileKeepingItsPermissions) {
    fs::path target = m_dir / "settings.reg";
    int err = -1;
    ASSERT_TRUE(ReplaceFileContents(target, "first", 5, err));
    EXPECT_EQ(Read(target), "first");
    // Narrowing the target to owner read and write checks that the next replacement copies these
    // bits rather than taking the default mode.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);

    // The length is given explicitly so the embedded NUL and the bytes after it are written: 17
    // bytes, not 6.
    const std::string bytes("second\0with a NUL", 17);
    ASSERT_TRUE(ReplaceFileContents(target, bytes.data(), bytes.size(), err));
    EXPECT_EQ(Read(target), bytes);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(ReplaceFileContents(target, "", 0, err));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(Entries(), 1u) << "a temporary sibling was left behind";
}

TEST_F(ReplaceFileTest, FailureLeavesTargetAsItWas) {
    // The target is a folder: the rename fails after the sibling was written.
    fs::path folder = m_dir / "folder";
    fs::create_directories(folder / "inside");
    int err = 0;
    // A file cannot be renamed over a non-empty folder, so this exercises the cleanup after a
    // written and flushed sibling.
    EXPECT_FALSE(ReplaceFileContents(folder, "x", 1, err));
    EXPECT_NE(err, 0);
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_EQ(Entries(), 1u) << "the temporary sibling was not removed";

    err = 0;
    EXPECT_FALSE(ReplaceFileContents(m_dir / "missing" / "file", "x", 1, err));
    // With the parent folder missing, the exclusive create of the sibling itself fails, and its
    // errno is passed through unchanged.
    EXPECT_EQ(err, ENOENT);
}

// What a writer killed before its rename leaves, "<name>.<pid>-<n>.tmp", is
// removed once that process is gone; everything else stays.
TEST_F(ReplaceFileTest, RemovesTheSiblingsOfWritersThatAreGone) {
    const std::string target = (m_dir / "target").string();
    std::ofstream(target) << "kept";
    // A writer that dies before it commits: two siblings of a pid now gone.
    ASSERT_EQ(RunInChildProcesses(1, [&](int) {
                  // In the child, two siblings are created and never committed, as a writer killed
                  // before its rename would leave them; a result of 0 means both exist.
                  std::string sibling;
                  int err = 0;
                  return CreateReplacementSibling(target, sibling, err) &&
                                 CreateReplacementSibling(target, sibling, err)
                             ? 0
                             : 1;
              }),
              0);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "target") left.insert(name);
    }
    ASSERT_EQ(left.size(), 2u);
    // Both names have the form "target.<pid>-<n>.tmp". Skipping the 7 characters of "target."
    // leaves the pid, and stol stops at the dash.
    const long dead = std::stol(left.begin()->substr(7));
    // A sibling of this running process, and of another that runs (pid 1).
    std::string ours;
    int err = 0;
    ASSERT_TRUE(CreateReplacementSibling(target, ours, err));
    // Each of these must survive: pid 1 runs, "-x" and a missing dash do not fit the sibling
    // shape, "target.bak" has no pid, and "other." does not start with the target's name.
    const std::vector<std::string> stay = {
        "target.1-0.tmp", "target.bak", "target." + std::to_string(dead) + "-x.tmp",
        "target." + std::to_string(dead) + ".tmp", "other." + std::to_string(dead) + "-0.tmp",
    };
    for (const std::string& name : stay) std::ofstream(m_dir / name) << "";
    // A folder with a dead writer's sibling name stays, because only regular files are removed.
    fs::create_directory(m_dir / ("target." + std::to_string(dead) + "-9.tmp"));

    RemoveDeadSiblings(target);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) names.insert(entry.path().filename().string());
    std::set<std::string> expected(stay.begin(), stay.end());
    expected.insert({"target", fs::path(ours).filename().string(),
                     "target." + std::to_string(dead) + "-9.tmp"});
    // Only the dead child's two siblings are gone; ours stays because it belongs to this process.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Read(target), "kept");
}

}  // namespace
