/*
 * Tests CreateZipTempFolder through a headless app whose temporary-folder setting each case
 * chooses. Every test works in its own fresh folder under the test temporary directory, which is
 * removed afterwards. Create sets the folder, runs the method, and returns the messages shown
 * along with whether CUserException was thrown. The cases cover creating missing levels with
 * owner-only permissions, leaving an existing folder untouched, and refusing paths that cannot
 * become folders with the matching message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "host/headlessapp.h"
#include "host/strings.h"
#include "index/fileindex.h"

namespace {

namespace fs = std::filesystem;

class TempFolderTest : public testing::Test {
protected:
    // A folder of this run alone: other checkouts may run the same test at
    // the same time under the same temporary folder.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::random_device random;
        // create_directories returns false when the folder already exists, so the loop draws a new
        // random suffix until it makes a folder nobody else holds.
        do {
            m_base = fs::path(testing::TempDir()) / (std::string("tovrin_tempfolder_") +
                                                     info->name() + "_" + std::to_string(random()));
        } while (!fs::create_directories(m_base));
    }
    void TearDown() override { fs::remove_all(m_base); }

    // Runs CreateZipTempFolder on folder; returns the messages shown and
    // whether the user exception came.
    std::vector<std::string> Create(const std::string& folder, bool* threw) {
        m_app.SetTempDir(folder);
        *threw = false;
        try {
            m_index.CreateZipTempFolder();
        } catch (const CUserException&) {
            *threw = true;
        }
        return m_app.GetMessageTexts();
    }

    fs::path m_base;
    CHeadlessApp m_app;
    CFileIndex m_index;
};

TEST_F(TempFolderTest, CreatesEachMissingLevelClosedToOthers) {
    // Both a trailing separator and its absence must work, and each path needs two new levels.
    for (const std::string tail : {"a/b/", "c/d"}) {
        const fs::path target = m_base / tail;
        bool threw = true;
        EXPECT_TRUE(Create(target.string(), &threw).empty()) << tail;
        EXPECT_FALSE(threw) << tail;
        EXPECT_TRUE(fs::is_directory(target)) << tail;
        // Masking with perms::all compares only the permission bits, dropping any other bits the
        // status carries.
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_all) << tail;
        EXPECT_EQ(fs::status(m_base / tail.substr(0, 1)).permissions() & fs::perms::all,
                  fs::perms::owner_all)
            << tail << ": the level above";
    }
}

TEST_F(TempFolderTest, ExistingFolderIsLeftAlone) {
    // Group bits are added so the check can see that an existing folder's permissions are not
    // replaced.
    fs::permissions(m_base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    bool threw = true;
    // The trailing separator is stripped before the status check, so the existing folder is found
    // and nothing is created.
    EXPECT_TRUE(Create(m_base.string() + "/", &threw).empty());
    EXPECT_FALSE(threw);
    EXPECT_EQ(fs::status(m_base).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(TempFolderTest, RefusesWhatCannotBeAFolder) {
    std::ofstream(m_base / "file") << "x";
    struct Case {
        const char* name;
        std::string path;
        unsigned message;
    };
    // The name, with any trailing separator stripped, being a file gives 40026, a path without any
    // '/' (the empty one too) gives 40027, and a file among the levels above makes creating the
    // next level fail with 40028.
    const Case cases[] = {
        {"the folder's name is a file", (m_base / "file").string(), 40026},
        {"the folder's name with a separator is a file", (m_base / "file").string() + "/", 40026},
        {"no separator", "tovrin-temporary", 40027},
        {"empty", "", 40027},
        {"a level above is a file", (m_base / "file" / "sub" / "").string(), 40028},
    };
    for (const Case& c : cases) {
        m_app.ClearMessages();
        bool threw = false;
        EXPECT_EQ(Create(c.path, &threw), std::vector<std::string>{LoadAppString(c.message)})
            << c.name;
        EXPECT_TRUE(threw) << c.name;
    }
    // A refused path leaves the existing file untouched.
    EXPECT_TRUE(fs::is_regular_file(m_base / "file"));
}

}  // namespace
