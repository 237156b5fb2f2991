#include "shellentries.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "appsettingstest.h"
#include "os/forkrun.h"
#include "os/launch.h"
#include "os/replacefile.h"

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
    EXPECT_EQ(started.size(), 2u);
    const std::string entry = read("applications/tovrin.desktop");
    EXPECT_NE(entry.find("Exec=/p/Tovrin %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-tovrin-index;"), std::string::npos);
    // The icon the entry and the MIME type name lies where the theme looks.
    EXPECT_NE(entry.find("Icon=tovrin\n"), std::string::npos);
    EXPECT_NE(read("mime/packages/tovrin.xml").find("<icon name=\"tovrin\"/>"), std::string::npos);
    EXPECT_EQ(read("icons/hicolor/scalable/apps/tovrin.svg"), "<svg/>");
    started.clear();
    EXPECT_FALSE(RegisterShellEntries("/p/Tovrin", "<svg/>"));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(RegisterShellEntries("/q/Tovrin", "<svg/>"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0][0], "update-desktop-database");
    os::SetLauncherForTests({});
}

// A start killed while it wrote the desktop entry or the MIME file left a
// temporary sibling; the next start removes it.
TEST_F(ShellEntriesTest, AStartRemovesWhatAKilledStartLeft) {
    os::SetLauncherForTests([](const std::vector<std::string>&, const std::string&) { return 0; });
    const std::filesystem::path desktop = m_root / "data" / "applications" / "tovrin.desktop";
    const std::filesystem::path mime = m_root / "data" / "mime" / "packages" / "tovrin.xml";
    ASSERT_TRUE(RegisterShellEntries("/p/Tovrin", ""));
    ASSERT_EQ(RunInChildProcesses(1, [&](int) {
                  std::string sibling;
                  int err = 0;
                  return CreateReplacementSibling(desktop.string(), sibling, err) &&
                                 CreateReplacementSibling(mime.string(), sibling, err)
                             ? 0
                             : 1;
              }),
              0);
    auto count = [](const std::filesystem::path& folder) {
        return std::distance(std::filesystem::directory_iterator(folder), {});
    };
    ASSERT_EQ(count(desktop.parent_path()) + count(mime.parent_path()), 4);
    RegisterShellEntries("/p/Tovrin", "");
    EXPECT_EQ(count(desktop.parent_path()) + count(mime.parent_path()), 2);
    os::SetLauncherForTests({});
}
