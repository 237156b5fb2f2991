/*
 * Tests CSearchCriteria's text setters, Clear, and its round trip through the user settings. Each
 * test points the user and machine settings files at a fresh temporary folder and fixes the time
 * zone, so the settings reads and writes and the date parsing do not depend on the machine running
 * them.
 */
#include "criteria/searchcriteria.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

#include "registry.h"

namespace fs = std::filesystem;

namespace {

class SearchCriteriaTest : public testing::Test {
protected:
    void SetUp() override {
        // The test name plus a random number keeps the folders of different tests and runs apart.
        m_dir = fs::path(testing::TempDir()) /
                ("criteria_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        setenv("TOVRIN_USER_SETTINGS", (m_dir / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_dir / "machine.reg").c_str(), 1);
        // A POSIX zone string with a fixed offset and no daylight saving; tzset applies it to this
        // process, so local dates parse the same everywhere.
        setenv("TZ", "XYZ-2", 1);
        tzset();
    }
    // Removes the settings files along with the folder, so no test sees criteria another one
    // saved.
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_F(SearchCriteriaTest, SetFolderNameMakesAFolderPattern) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"docs", "*/docs/"},
        {"/home/work", "/home/work/"},
        {"/home/work/", "/home/work/"},
        {"*docs*", "*docs*"},
        {"work/docs", "*/work/docs/"},
        {"docs|work", "*/docs|work/"},
        {"*/old", "*/old/"},
    };
    // One object serves all cases, so each result also shows that SetFolderName replaces the
    // earlier value.
    CSearchCriteria criteria;
    for (const Case& c : cases) {
        criteria.SetFolderName(c.text);
        EXPECT_EQ(criteria.GetFolderName(), c.expected) << c.text;
    }
}

TEST_F(SearchCriteriaTest, SetAttributeLetters) {
    struct Case {
        const char* letters;
        DWORD expected;
    } cases[] = {
        {"rh", 0x3}, {"^h", 0x10000002}, {"RH", 0}, {"rhsdac", 0x837}, {"x r-y", 0x1}, {"", 0},
    };
    CSearchCriteria criteria;
    for (const Case& c : cases) {
        // Bits set beforehand show that the setter replaces Attributes instead of or-ing into it.
        criteria.Attributes = 0xDEAD;
        criteria.SetAttributeLetters(c.letters);
        EXPECT_EQ(criteria.Attributes, c.expected) << c.letters;
    }
}

TEST_F(SearchCriteriaTest, DateSettersClearTheBoundForNoDate) {
    CSearchCriteria criteria;
    EXPECT_TRUE(criteria.SetOnOrBefore("2024-03-01"));
    EXPECT_EQ(criteria.OnOrBefore, OleDateFromParts(2024, 3, 1, 0, 0, 0));
    EXPECT_TRUE(criteria.SetOnOrAfter("2024-03-31T18:00"));
    EXPECT_EQ(criteria.OnOrAfter, OleDateFromParts(2024, 3, 31, 18, 0, 0));
    // The empty text and the text that is no date both reset a bound that was set before, and
    // still return true.
    EXPECT_TRUE(criteria.SetOnOrBefore(""));
    EXPECT_EQ(criteria.OnOrBefore, 0.0);
    EXPECT_TRUE(criteria.SetOnOrAfter("no date at all"));
    EXPECT_EQ(criteria.OnOrAfter, 0.0);
}

TEST_F(SearchCriteriaTest, ClearAndSoundex) {
    // Built with true, so m_bLocked is 1 and must survive Clear.
    CSearchCriteria criteria(true);
    criteria.FileName = "*.txt";
    criteria.SetFolderName("docs");
    criteria.OnOrBefore = 1;
    criteria.OnOrAfter = 2;
    criteria.MinSize = 3;
    criteria.MaxSize = 4;
    criteria.Reverse = 1;
    // 2 is nonzero but not 1, the case IsSoundex must reject.
    criteria.Soundex = 2;
    criteria.Attributes = 5;
    EXPECT_FALSE(criteria.IsSoundex()) << "only 1 counts as set";
    criteria.Soundex = 1;
    EXPECT_TRUE(criteria.IsSoundex());
    criteria.Clear();
    EXPECT_EQ(criteria.m_bLocked, 1);
    EXPECT_TRUE(criteria.FileName.empty() && criteria.FolderName.empty());
    EXPECT_EQ(criteria.OnOrBefore + criteria.OnOrAfter, 0.0);
    EXPECT_EQ(criteria.MinSize | criteria.MaxSize | criteria.Reverse | criteria.Soundex, 0);
    EXPECT_EQ(criteria.Attributes, 0u);
    EXPECT_EQ(CSearchCriteria().m_bLocked, 0);
}

TEST_F(SearchCriteriaTest, LastCriteriaRoundTrip) {
    CSearchCriteria saved;
    saved.FileName = "*.txt|*.doc";
    saved.FolderName = "*/docs/";
    saved.OnOrBefore = OleDateFromParts(2024, 1, 2, 3, 4, 5);
    saved.OnOrAfter = OleDateFromParts(2024, 12, 31, 0, 0, 0);
    saved.MinSize = 10240;
    saved.MaxSize = static_cast<std::int32_t>(0xC0000000u);  // 3 GiB, beyond a signed 32 bits
    saved.Reverse = 1;
    saved.Soundex = 1;
    saved.Attributes = kAttrNegate | kAttrHidden;
    saved.SaveLastCriteria();

    // A second, fresh object, so its values can only come from the settings.
    CSearchCriteria loaded;
    loaded.LoadLastCriteria();
    EXPECT_EQ(loaded.FileName, saved.FileName);
    EXPECT_EQ(loaded.FolderName, saved.FolderName);
    EXPECT_EQ(loaded.OnOrBefore, saved.OnOrBefore);
    EXPECT_EQ(loaded.OnOrAfter, saved.OnOrAfter);
    EXPECT_EQ(loaded.MinSize, saved.MinSize);
    EXPECT_EQ(loaded.MaxSize, saved.MaxSize);
    EXPECT_EQ(loaded.Reverse, 1);
    EXPECT_EQ(loaded.Soundex, 1);
    EXPECT_EQ(loaded.Attributes, saved.Attributes);

    // Stored types and names as the other programs of the suite read them.
    EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "last criteria", "MinSize", 0), 10240u);
    unsigned char bytes[8];
    EXPECT_TRUE(RegReadBinary(RegRoot::CurrentUser, "Last Criteria", "Before", bytes, 8));
    // Reading the eight-byte date into seven bytes is expected to fail, which checks the stored
    // value's size.
    EXPECT_FALSE(RegReadBinary(RegRoot::CurrentUser, "Last Criteria", "After", bytes, 7));

    // Flags other than 0 read as 1.
    RegWriteDword(RegRoot::CurrentUser, "Last Criteria", "Reverse", 7);
    // Loading again over the same object shows the stored 7 turned into 1.
    loaded.LoadLastCriteria();
    EXPECT_EQ(loaded.Reverse, 1);
}

TEST_F(SearchCriteriaTest, MissingOrDamagedLastCriteria) {
    CSearchCriteria criteria;
    criteria.FileName = "x";
    criteria.MinSize = 9;
    criteria.Reverse = 1;
    // The settings folder is fresh, so nothing is stored: strings read as empty, DWORDs as 0, and
    // the dates keep their default 0.
    criteria.LoadLastCriteria();
    EXPECT_TRUE(criteria.FileName.empty());
    EXPECT_EQ(criteria.MinSize, 0);
    EXPECT_EQ(criteria.Reverse, 0);
    EXPECT_EQ(criteria.OnOrBefore, 0.0);
    EXPECT_EQ(criteria.OnOrAfter, 0.0);

    // A missing or unusable date leaves the bound as it was.
    criteria.OnOrBefore = 100;
    criteria.OnOrAfter = 200;
    const unsigned char notANumber[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x7F};
    RegWriteBinary(RegRoot::CurrentUser, "Last Criteria", "Before", notANumber, 8);
    // Before now holds bytes that are no usable date and After is absent, so both bounds must keep
    // the values set above.
    criteria.LoadLastCriteria();
    EXPECT_EQ(criteria.OnOrBefore, 100.0);
    EXPECT_EQ(criteria.OnOrAfter, 200.0);
}

}  // namespace
