/*
 * Checks AppendToFile in a fresh test folder: successive appends join in order with no bytes added
 * or changed, and an empty append succeeds without changing anything. Failures come back as errno
 * values.
 */
#include "os/appendfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "host/testfolder.h"

namespace {

TEST(AppendToFile, AppendsAndCreatesButNeverRewrites) {
    namespace fs = std::filesystem;
    const fs::path dir = MakeTestFolder("tovrin_append_");
    const std::string path = (dir / "Export.txt").string();
    ASSERT_EQ(os::AppendToFile(path, "one\r\n", 5), 0);
    ASSERT_EQ(os::AppendToFile(path, "two", 3), 0);
    ASSERT_EQ(os::AppendToFile(path, "", 0), 0);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\r\ntwo");

    fs::create_directory(dir / "folder");
    EXPECT_EQ(os::AppendToFile((dir / "folder").string(), "x", 1), EISDIR);
    // The parent folder is missing, and O_CREAT creates only the file itself, so open fails with
    // ENOENT.
    EXPECT_EQ(os::AppendToFile((dir / "missing" / "Export.txt").string(), "x", 1), ENOENT);
    fs::remove_all(dir);
}

}  // namespace
