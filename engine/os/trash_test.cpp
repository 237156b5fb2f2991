#include "os/trash.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/testfolder.h"

namespace fs = std::filesystem;

namespace {

// Two objects of one name both reach the trash under free names, each with
// an info file that names its raw original path; a missing path is refused.
TEST(Trash, MovesUnderFreeNamesWithTheOriginalPath) {
    const fs::path root = MakeTestFolder("trash_");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    const fs::path one = root / "a b\xff";
    const fs::path two = root / "sub/a b\xff";
    fs::create_directories(two.parent_path());
    std::ofstream(one) << "1";
    fs::create_directory(two);

    ASSERT_EQ(os::MoveToTrash(one.string()), 0);
    ASSERT_EQ(os::MoveToTrash(two.string() + "/"), 0);
    EXPECT_FALSE(fs::exists(one));
    EXPECT_FALSE(fs::exists(two));
    const fs::path trash = root / "data/Trash";
    EXPECT_TRUE(fs::is_regular_file(trash / "files/a b\xff"));
    EXPECT_TRUE(fs::is_directory(trash / "files/a b\xff.2"));
    std::ifstream in(trash / "info/a b\xff.2.trashinfo");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Trash Info]\nPath=" + root.string() + "/sub/a%20b%FF\nDeletionDate="),
              std::string::npos)
        << text.str();
    EXPECT_EQ(os::MoveToTrash((root / "missing").string()), ENOENT);
    EXPECT_EQ(os::MoveToTrash("relative"), EINVAL);
    fs::remove_all(root);
}

}  // namespace
