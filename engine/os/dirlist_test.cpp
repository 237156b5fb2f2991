/*
 * Tests the folder listing functions under a fresh, randomly named folder in the test temp folder.
 * SetUp makes m_root/dir. TearDown gives file a its owner permissions back before the removal,
 * since one test makes it read-only. The tests build files, folders, links, a FIFO and odd names,
 * then check names, order, types, sizes, times, the write bit and the errno values of failures.
 */
#include "os/dirlist.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/time.h>

namespace fs = std::filesystem;

namespace {

class DirListTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::path(testing::TempDir()) /
                 ("tovrin_dirlist_" + std::to_string(std::random_device{}()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "dir");
    }
    void TearDown() override {
        fs::permissions(m_root / "dir" / "a", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_root);
    }
    fs::path Dir() const { return m_root / "dir"; }

    fs::path m_root;
};

TEST_F(DirListTest, NamesAloneOfEveryEntry) {
    std::ofstream(Dir() / "a") << "12345";
    // "..a" starts with two dots but is an ordinary name, so it must be listed.
    std::ofstream(Dir() / "..a") << "";
    std::ofstream(Dir() / "\xe9t\xe9") << "z";
    fs::create_directory(Dir() / "sub");
    fs::create_directory_symlink(m_root, Dir() / "link");
    std::vector<std::string> names;
    ASSERT_EQ(ListNames(Dir().string(), names), 0);
    // ListNames keeps the system's order, so the test sorts the names before comparing them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"..a", "a", "link", "sub", "\xe9t\xe9"}));
    EXPECT_EQ(ListNames((Dir() / "missing").string(), names), ENOENT);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(ListNames((Dir() / "a").string(), names), ENOTDIR);
}

TEST_F(DirListTest, EntriesInByteOrderWithTheirLstatType) {
    fs::create_directories(m_root / "target" / "inner");
    std::ofstream(Dir() / "b") << "12345";
    std::ofstream(Dir() / "a") << "";
    std::ofstream(Dir() / "B") << "xy";
    std::ofstream(Dir() / "\xe9t\xe9") << "z";  // a high byte sorts after ASCII
    fs::create_directory(Dir() / "sub");
    fs::create_directory_symlink(m_root / "target", Dir() / "link");
    ASSERT_EQ(mkfifo((Dir() / "pipe").c_str(), 0600), 0);
    fs::permissions(Dir() / "a", fs::perms::owner_read);
    timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimes((Dir() / "b").c_str(), times), 0);

    std::vector<DirEntry> entries;
    // The trailing '/' is accepted because, with refuseLink off, the path goes to open unchanged.
    ASSERT_EQ(ListFolder(Dir().string() + "/", entries), 0);
    struct Expected {
        const char* name;
        EntryType type;
        std::uint64_t size;
        bool writable;
    };
    const Expected expected[] = {
        {"B", EntryType::file, 2, true},       {"a", EntryType::file, 0, false},
        {"b", EntryType::file, 5, true},       {"link", EntryType::link, 0, true},
        {"pipe", EntryType::other, 0, true},   {"sub", EntryType::folder, 0, true},
        {"\xe9t\xe9", EntryType::file, 1, true},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name) << i;
        EXPECT_EQ(entries[i].type, expected[i].type) << expected[i].name;
        // Sizes are compared for files alone; the link and FIFO entries are checked by type and
        // write bit.
        if (expected[i].type == EntryType::file) {
            EXPECT_EQ(entries[i].size, expected[i].size) << expected[i].name;
        }
        EXPECT_EQ(entries[i].ownerWritable, expected[i].writable) << expected[i].name;
    }
    // entries[2] is "b", whose modification time utimes set to 1234567890 seconds.
    EXPECT_EQ(entries[2].mtime, 1234567890);
}

TEST_F(DirListTest, LinkedFolderAndErrors) {
    fs::create_directories(m_root / "target" / "inner");
    fs::create_directory_symlink(m_root / "target", m_root / "link");
    std::ofstream(Dir() / "a") << "";
    std::vector<DirEntry> entries;

    // Without refuseLink, open follows the link, so the target's single entry, the folder inner,
    // is listed.
    ASSERT_EQ(ListFolder((m_root / "link").string(), entries), 0) << "a named folder may be a link";
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, EntryType::folder);
    for (const std::string& path : {(m_root / "link").string(), (m_root / "link").string() + "/"}) {
        // The link is refused both with and without the trailing '/'. Only a nonzero result is
        // required, since the errno may be ELOOP or ENOTDIR.
        EXPECT_NE(ListFolder(path, entries, true), 0) << path;
        EXPECT_TRUE(entries.empty()) << path;
    }
    EXPECT_EQ(ListFolder((m_root / "missing").string(), entries), ENOENT);
    EXPECT_EQ(ListFolder((Dir() / "a").string(), entries), ENOTDIR);
    EXPECT_EQ(ListFolder("", entries), ENOENT);

    DirEntry info;
    ASSERT_EQ(GetPathInfo((m_root / "link").string() + "/", info), 0);
    EXPECT_EQ(info.type, EntryType::link) << "a trailing slash must not follow the link";
    // RemoveFolder cuts the '/', so rmdir sees the link itself and fails, leaving the target
    // folder alone.
    EXPECT_NE(RemoveFolder((m_root / "link").string() + "/"), 0);
    EXPECT_TRUE(fs::exists(m_root / "target" / "inner"));
    EXPECT_NE(RemoveFolder((m_root / "target").string()), 0) << "not empty";
    // A trailing '/' on a real empty folder still lets it be removed.
    EXPECT_EQ(RemoveFolder((m_root / "target" / "inner").string() + "/"), 0);
    EXPECT_FALSE(fs::exists(m_root / "target" / "inner"));
}

}  // namespace
