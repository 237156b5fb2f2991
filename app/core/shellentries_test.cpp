#include "shellentries.h"

#include <fstream>
#include <sstream>

#include "appsettingstest.h"
#include "os/launch.h"

using ShellEntriesTest = AppSettingsTest;

TEST_F(ShellEntriesTest, QuotesTheProgramAsDesktopEntriesAsk) {
    EXPECT_EQ(QuoteExecArgument("/usr/bin/Tovrin"), "/usr/bin/Tovrin");
    EXPECT_EQ(QuoteExecArgument("/opt/my apps/$x`\"\\100%"), "\"/opt/my apps/\\$x\\`\\\"\\\\100%%\"");
}

TEST_F(ShellEntriesTest, WritesOnlyWhatChangedAndRenewsTheCaches) {
    std::vector<std::vector<std::string>> started;
    os::SetLauncherForTests([&](const std::vector<std::string>& argv, const std::string&) {
        started.push_back(argv);
        return 0;
    });
    EXPECT_TRUE(RegisterShellEntries("/p/Tovrin"));
    EXPECT_EQ(started.size(), 2u);
    std::ifstream in(m_root / "data" / "applications" / "tovrin.desktop");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Exec=/p/Tovrin %f\n"), std::string::npos);
    EXPECT_NE(text.str().find("MimeType=application/x-tovrin-index;"), std::string::npos);
    started.clear();
    EXPECT_FALSE(RegisterShellEntries("/p/Tovrin"));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(RegisterShellEntries("/q/Tovrin"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0][0], "update-desktop-database");
    os::SetLauncherForTests({});
}
