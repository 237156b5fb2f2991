/*
 * Builds a throwaway tree with an installed layout, a build folder and a file standing where the
 * data folder would be, then checks where InstalledDataFolder points for each program folder.
 */
#include "host/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/testfolder.h"

namespace fs = std::filesystem;

// The installed data is found beside an installed program folder, and the
// program folder itself stands for a build folder or a medium.
TEST(InstalledDataFolder, LiesBesideTheProgramsOrIsTheProgramFolder) {
    const fs::path root = MakeTestFolder("installeddata_");
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/tovrin");
    fs::create_directories(root / "build/app");
    fs::create_directories(root / "odd/bin");
    fs::create_directories(root / "odd/share");
    // A file, not a folder, at share/tovrin must not be taken for the data.
    std::ofstream(root / "odd/share/tovrin") << "a file, not the data";
    const std::string r = root.string();
    const struct {
        const char* name;
        std::string programs, want;
    } cases[] = {
        {"installed", r + "/prefix/bin", r + "/prefix/share/tovrin"},
        {"installed, trailing slash", r + "/prefix/bin/", r + "/prefix/share/tovrin"},
        {"build folder", r + "/build/app", r + "/build/app"},
        {"a file where the data would be", r + "/odd/bin", r + "/odd/bin"},
        {"no folder at all", "", ""},
    };
    // The empty input has no slash and comes back unchanged.
    for (const auto& c : cases) EXPECT_EQ(InstalledDataFolder(c.programs), c.want) << c.name;
    // Reached after every expectation, since a failed EXPECT does not end the test.
    fs::remove_all(root);
}
