/*
 * Tests CurrentFolder and AbsolutePath by moving the process into a fresh test folder. TearDown
 * returns to the saved folder before it removes the test folder, because the current folder is
 * shared by the whole process.
 */
#include "os/currentfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/testfolder.h"

namespace fs = std::filesystem;

namespace {

class CurrentFolderTest : public testing::Test {
protected:
    void SetUp() override {
        m_old = fs::current_path();
        m_base = MakeTestFolder("tovrin_cwd_");
    }
    void TearDown() override {
        fs::current_path(m_old);
        fs::remove_all(m_base);
    }
    fs::path m_old, m_base;
};

TEST_F(CurrentFolderTest, RelativePathsAreTakenFromTheCurrentFolder) {
    fs::current_path(m_base);
    const std::string here = m_base.string();
    EXPECT_EQ(os::CurrentFolder(), here);
    struct Case {
        const char* path;
        std::string absolute;
    };
    const Case cases[] = {
        {"", ""},
        {"/etc/passwd", "/etc/passwd"},
        {"docs/a.txt", here + "/docs/a.txt"},
        {"./docs/a.txt", here + "/docs/a.txt"},
        {"././/docs/", here + "/docs/"},
        {"./", here + "/"},
        {".", here},
        {"../x", m_base.parent_path().string() + "/x"},
        {"..//./x/../y", m_base.parent_path().string() + "/x/../y"},
        {"..", m_base.parent_path().string()},
        {"../", m_base.parent_path().string() + "/"},
        {"..x/a", here + "/..x/a"},
        {"-n.txt", here + "/-n.txt"},  // no longer readable as an option
        {".hidden/a", here + "/.hidden/a"},
    };
    for (const Case& c : cases) EXPECT_EQ(os::AbsolutePath(c.path), c.absolute) << c.path;

    // At the root, ".." has nowhere to climb: rfind gives 0, so here stays "/", and no doubled
    // slash appears.
    fs::current_path("/");
    EXPECT_EQ(os::AbsolutePath("docs/a.txt"), "/docs/a.txt");
    EXPECT_EQ(os::AbsolutePath("./"), "/");
    EXPECT_EQ(os::AbsolutePath("../../docs/"), "/docs/");
}

TEST_F(CurrentFolderTest, WithoutACurrentFolderAPathStaysAsItIs) {
    const fs::path gone = m_base / "gone";
    fs::create_directories(gone);
    fs::current_path(gone);
    // Removing the current folder makes getcwd fail, so CurrentFolder returns empty.
    fs::remove(gone);
    EXPECT_EQ(os::CurrentFolder(), "");
    EXPECT_EQ(os::AbsolutePath("docs/a.txt"), "docs/a.txt");
}

}  // namespace
