/*
 * Exercises RemoveEmptyFolders on real folders, directly and through CleanTempDir of a headless
 * application whose temporary folder is the test's tmp folder. Nested empty folders go, files and
 * links keep their chains, a folder that cannot be removed stops only its own branch, and refused
 * paths remove nothing.
 */
#include "host/tovrinapp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "host/headlessapp.h"

namespace fs = std::filesystem;

namespace {

class RemoveEmptyFoldersTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and a random number keep each root apart, so parallel or repeated runs do
        // not share folders.
        m_root = fs::path(testing::TempDir()) /
                 ("tovrin_clean_" + std::string(info->name()) + "_" + std::to_string(std::random_device{}()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "tmp");
        // The temporary folder is given with its trailing '/', as the folder functions deliver it.
        m_app.SetTempDir((m_root / "tmp").string() + "/");
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path Tmp() const { return m_root / "tmp"; }
    static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

    fs::path m_root;
    CHeadlessApp m_app;
};

TEST_F(RemoveEmptyFoldersTest, NestedEmptyFoldersAllRemoved) {
    fs::create_directories(Tmp() / "a" / "b" / "c");
    fs::create_directories(Tmp() / "a" / "d");
    fs::create_directories(Tmp() / "e");
    EXPECT_TRUE(m_app.CleanTempDir());
    EXPECT_TRUE(fs::exists(Tmp())) << "the temporary folder itself stays";
    EXPECT_TRUE(fs::is_empty(Tmp()));
}

TEST_F(RemoveEmptyFoldersTest, FileDeepDownKeepsItsChain) {
    fs::create_directories(Tmp() / "a" / "b" / "c");
    fs::create_directories(Tmp() / "a" / "empty" / "deeper");
    fs::create_directories(Tmp() / "z");
    Touch(Tmp() / "a" / "b" / "c" / "member.txt");
    // The file makes the result false, yet the empty branches beside it, a/empty and z, are still
    // removed.
    EXPECT_FALSE(m_app.CleanTempDir());
    EXPECT_TRUE(fs::exists(Tmp() / "a" / "b" / "c" / "member.txt"));
    EXPECT_FALSE(fs::exists(Tmp() / "a" / "empty"));
    EXPECT_FALSE(fs::exists(Tmp() / "z"));
}

TEST_F(RemoveEmptyFoldersTest, LinksAreNotFollowed) {
    fs::create_directories(m_root / "outside" / "empty1" / "empty2");
    Touch(m_root / "outside" / "keep.txt");
    fs::create_directories(Tmp() / "a");
    fs::create_directory_symlink(m_root / "outside", Tmp() / "a" / "link");
    fs::create_directories(Tmp() / "gone");
    // The link is listed as a non-folder entry, so a and the link stay and the empty folders
    // behind the link are never entered.
    EXPECT_FALSE(m_app.CleanTempDir()) << "a link counts as a file";
    EXPECT_TRUE(fs::is_symlink(Tmp() / "a" / "link"));
    EXPECT_TRUE(fs::exists(m_root / "outside" / "empty1" / "empty2"));
    EXPECT_TRUE(fs::exists(m_root / "outside" / "keep.txt"));
    EXPECT_FALSE(fs::exists(Tmp() / "gone"));

    // A temporary folder that is itself a link is refused.
    fs::create_directory_symlink(m_root / "outside", m_root / "linked_tmp");
    EXPECT_FALSE(RemoveEmptyFolders((m_root / "linked_tmp").string() + "/"));
    EXPECT_TRUE(fs::exists(m_root / "outside" / "empty1" / "empty2"));
}

TEST_F(RemoveEmptyFoldersTest, StopsAtAFolderItCannotRemove) {
    fs::create_directories(Tmp() / "locked" / "empty");
    fs::create_directories(Tmp() / "locked" / "later");
    fs::create_directories(Tmp() / "z");
    // With read and search permission only, the sub-folders can be listed but not removed.
    fs::permissions(Tmp() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // If a file can still be created here, the permissions do not bind this user, so write access
    // is restored before skipping and TearDown can delete the tree.
    if (std::ofstream(Tmp() / "locked" / "probe")) {
        fs::permissions(Tmp() / "locked", fs::perms::owner_all);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    EXPECT_FALSE(m_app.CleanTempDir());
    // Write access comes back before the checks, so TearDown can remove the tree even if one of
    // them fails.
    fs::permissions(Tmp() / "locked", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(Tmp() / "locked" / "empty"));
    EXPECT_TRUE(fs::exists(Tmp() / "locked" / "later")) << "a failed removal ends that folder's pass";
    EXPECT_FALSE(fs::exists(Tmp() / "z")) << "only the folder that failed stops its own clean-up";
}

TEST_F(RemoveEmptyFoldersTest, RefusedPathsRemoveNothing) {
    // Point HOME at a folder of ours so that refusing it can be checked.
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    fs::path home = m_root / "home" / "user";
    fs::create_directories(home / "empty");
    // Overwrites HOME so that the test's home folder, its variants and its parent become refused
    // folders.
    setenv("HOME", home.c_str(), 1);

    fs::create_directories(Tmp() / "empty");
    // Reached through a linked parent, the last part is a real folder: only
    // its identity shows that it is the home folder or one above it.
    fs::create_directory_symlink(m_root / "home", m_root / "via");
    fs::create_directory_symlink(m_root, m_root / "via_root");
    const std::string tmp = Tmp().string();
    // Each path is refused for its own reason: it is empty or relative, has a "." or ".." part, is
    // the home folder with any number of trailing slashes, is a folder above home, is the root, is
    // missing, or is home or its parent reached through links.
    const std::string cases[] = {
        "",
        "relative/folder/",
        "./",
        home.string() + "/",
        home.string(),
        home.string() + "//",
        (m_root / "home").string() + "/",
        "/",
        tmp + "/../tmp/",
        tmp + "/./",
        (m_root / "missing").string() + "/",
        (m_root / "via" / "user").string() + "/",
        (m_root / "via_root" / "home").string() + "/",
    };
    for (const std::string& path : cases) EXPECT_FALSE(RemoveEmptyFolders(path)) << "'" << path << "'";
    m_app.SetTempDir("");
    EXPECT_FALSE(m_app.CleanTempDir()) << "empty temporary folder";

    // HOME is restored, or removed if it was unset; failed EXPECTs above do not skip this.
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    // Nothing was removed. Both empty sub-folders remain, although tmp/../tmp/ names the second
    // one's parent.
    EXPECT_TRUE(fs::exists(home / "empty"));
    EXPECT_TRUE(fs::exists(Tmp() / "empty"));
}

}  // namespace
