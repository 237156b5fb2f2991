/*
 * Tests the Exec quoting and the registration: a recorder replaces the launcher, so the test sees
 * which cache tools would start and reads the written files under the fixture's data folder.
 */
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
    const auto read = [this](const char* path) {
        std::ifstream in(m_root / "data" / path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_TRUE(RegisterShellEntries("/p/Tovrin", "<svg/>"));
    // All three files are new, so both the MIME and the desktop cache tool start.
    EXPECT_EQ(started.size(), 2u);
    const std::string entry = read("applications/tovrin.desktop");
    EXPECT_NE(entry.find("Exec=/p/Tovrin %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-tovrin-index;"), std::string::npos);
    // The icon the entry and the MIME type name lies where the theme looks.
    EXPECT_NE(entry.find("Icon=tovrin\n"), std::string::npos);
    EXPECT_NE(read("mime/packages/tovrin.xml").find("<icon name=\"tovrin\"/>"), std::string::npos);
    EXPECT_EQ(read("icons/hicolor/scalable/apps/tovrin.svg"), "<svg/>");
    started.clear();
    // Identical texts rewrite nothing and start no tool.
    EXPECT_FALSE(RegisterShellEntries("/p/Tovrin", "<svg/>"));
    EXPECT_TRUE(started.empty());
    // A new program path changes only the desktop entry, so only its cache tool starts.
    EXPECT_TRUE(RegisterShellEntries("/q/Tovrin", "<svg/>"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0][0], "update-desktop-database");
    // Clears the recorder, which holds a reference to this test's local list, before later tests
    // launch anything.
    os::SetLauncherForTests({});
}
