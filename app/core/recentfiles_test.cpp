/*
 * Checks that paths compare whole and case-sensitive and survive Save and Load, and that the list
 * length follows the clamped stored count.
 */
#include "recentfiles.h"

#include "appsettingstest.h"
#include "registry.h"

using RecentFilesTest = AppSettingsTest;

TEST_F(RecentFilesTest, ComparesWholePathsExactly) {
    CRecentFileList recent;
    // An entry that another one begins with, in other letters, stays.
    recent.Add("/idx/work.tov");
    recent.Add("/idx/WORK.TOV2");
    recent.Add("/idx/Work.tov");
    recent.Add("/idx/work.tov");  // moves to the front, no second copy
    EXPECT_EQ(recent.IndexChoices(),
              (std::vector<std::string>{"", "/idx/work.tov", "/idx/Work.tov", "/idx/WORK.TOV2"}));
    recent.Save();
    CRecentFileList again;
    again.Load();
    EXPECT_EQ(again.Entries(), recent.Entries());
}

TEST_F(RecentFilesTest, KeepsAtMostTheStoredCount) {
    // Stored 0 keeps 1 entry, 2 keeps 2, and 99 keeps 16; in each case the last path added,
    // "/i/19", is first.
    for (std::uint32_t stored : {0u, 2u, 99u}) {
        RegWriteDword(RegRoot::CurrentUser, "options", "Recent File Count", stored);
        CRecentFileList recent;
        for (int i = 0; i < 20; ++i) recent.Add("/i/" + std::to_string(i));
        const std::size_t want = stored == 0 ? 1 : std::min<std::uint32_t>(stored, 16);
        EXPECT_EQ(recent.Entries().size(), want) << stored;
        EXPECT_EQ(recent.Entries().front(), "/i/19") << stored;
    }
}
