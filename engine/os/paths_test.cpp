/*
 * Tests the folder functions under a random root inside the test temp folder, steering HOME,
 * XDG_CACHE_HOME and XDG_DATA_HOME per case through ScopedEnv, which restores each variable, or
 * unsets it, when its scope ends. Mode reads permissions with lstat, so a link is never followed.
 */
#include "os/paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // An empty optional unsets the variable; the old value is copied into m_old before setenv,
    // because the pointer getenv returned may not stay valid.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is stored, so name must outlive the object; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

class PathsTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::path(testing::TempDir()) /
                 ("tovrin_paths_" + std::to_string(std::random_device{}()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
    }
    void TearDown() override { fs::remove_all(m_root); }

    static unsigned Mode(const std::string& path) {
        struct stat st;
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    }

    fs::path m_root;
};

TEST_F(PathsTest, PrivateTempFolderIsCreatedClosed) {
    ScopedEnv cache("XDG_CACHE_HOME", (m_root / "cache").string());
    std::string folder;
    ASSERT_EQ(PreparePrivateTempFolder(folder), 0) << folder;
    EXPECT_EQ(folder, (m_root / "cache" / "tovrin" / "tmp").string() + "/");
    EXPECT_EQ(Mode(folder), 0700u);

    // Opens the folder to group and others, so the second call finds it not 0700 and must fchmod
    // it back.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read);
    ASSERT_EQ(PreparePrivateTempFolder(folder), 0) << "an existing folder of ours is used";
    EXPECT_EQ(Mode(folder), 0700u) << "and closed to others again";
}

TEST_F(PathsTest, CacheFolderFallsBackToHome) {
    ScopedEnv home("HOME", (m_root / "home").string());
    // Unset and relative values both fall back to HOME plus "/.cache", because relative values are
    // ignored.
    for (const std::optional<std::string>& value : {std::optional<std::string>{},
                                                    std::optional<std::string>{"relative/cache"}}) {
        ScopedEnv cache("XDG_CACHE_HOME", value);
        std::string folder;
        ASSERT_EQ(PreparePrivateTempFolder(folder), 0) << value.value_or("(unset)");
        EXPECT_EQ(folder, (m_root / "home" / ".cache" / "tovrin" / "tmp").string() + "/");
    }
    EXPECT_EQ(HomeFolder(), (m_root / "home").string());
}

TEST_F(PathsTest, LinkedTempFolderIsRefused) {
    struct Case {
        const char* name;
        fs::path cache;  // the XDG cache folder
        fs::path link;   // made a link to the outside folder
    };
    // The first case puts the link at the last level, refused by the O_NOFOLLOW open; the second
    // puts it at the tovrin level, refused by the lstat check before tmp is made.
    const Case cases[] = {
        {"tmp is a link", m_root / "c1", m_root / "c1" / "tovrin" / "tmp"},
        {"tovrin is a link", m_root / "c2", m_root / "c2" / "tovrin"},
    };
    fs::create_directories(m_root / "outside");
    for (const Case& c : cases) {
        fs::create_directories(c.link.parent_path());
        fs::create_directory_symlink(m_root / "outside", c.link);
        ScopedEnv cache("XDG_CACHE_HOME", c.cache.string());
        std::string folder;
        EXPECT_EQ(PreparePrivateTempFolder(folder), ELOOP) << c.name;
        // Nothing may have been created through the link, so outside stays empty.
        EXPECT_TRUE(fs::is_empty(m_root / "outside")) << c.name;
    }
}

TEST_F(PathsTest, PrivateFolderInsideAChosenFolder) {
    const std::string uid = "tovrin-" + std::to_string(geteuid());
    std::string folder;
    ASSERT_EQ(PreparePrivateTempFolderIn((m_root / "chosen" / "deeper").string(), folder), 0);
    EXPECT_EQ(folder, (m_root / "chosen" / "deeper" / uid).string() + "/");
    EXPECT_EQ(Mode(folder), 0700u);
    // A trailing '/' on the parent yields the same folder, which already exists and passes the
    // check again.
    ASSERT_EQ(PreparePrivateTempFolderIn((m_root / "chosen" / "deeper").string() + "/", folder), 0)
        << "used again";

    fs::create_directories(m_root / "linked");
    fs::create_directories(m_root / "outside");
    fs::create_directory_symlink(m_root / "outside", m_root / "linked" / uid);
    // The uid folder itself is the link: mkdir meets EEXIST and the private check refuses it as
    // ELOOP.
    EXPECT_EQ(PreparePrivateTempFolderIn((m_root / "linked").string(), folder), ELOOP);
    EXPECT_EQ(PreparePrivateTempFolderIn("relative/tmp", folder), EINVAL);
    std::ofstream(m_root / "afile") << "x";
    // Only a nonzero result is required: the file passes as an existing level, and mkdir below it
    // then fails with ENOTDIR.
    EXPECT_NE(PreparePrivateTempFolderIn((m_root / "afile").string(), folder), 0)
        << "a file where the folder should be";
}

TEST_F(PathsTest, ProgramAndDataFolders) {
    std::string program;
    ASSERT_EQ(ExecutableFolder(program), 0);
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    EXPECT_EQ(program.back(), '/');
    // Expects the test binary, named engine_tests, to lie in the returned folder.
    EXPECT_TRUE(fs::exists(program + "engine_tests")) << program;

    ScopedEnv data("XDG_DATA_HOME", (m_root / "data").string());
    std::string folder;
    ASSERT_EQ(PrepareDataFolder(folder), 0);
    EXPECT_EQ(folder, (m_root / "data" / "tovrin").string() + "/");
    EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
