/*
 * Checks FindHelpPage against a small map of good, unsafe and malformed lines, IsSafeHelpPageName
 * against names that each break one rule, and the installed map, whose ids must each appear once
 * and each name an existing page.
 */
#include "helppages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

TEST(HelpPages, FindsThePageOfAnIdOrTheDefault) {
    // The first line starts with a blank and is skipped, so 57600 comes from the CR LF line; of
    // the 32773 lines only the last is safe.
    const std::string map =
        " 57600 blank.htm\n"
        "57600 newindex.htm\r\n"
        "32773 ../outside.htm\n"
        "32773 /etc/passwd.htm\n"
        "32773 search.txt\n"
        "32773 sub/search.html\n"
        "nonumber page.htm\n";
    struct Case {
        const char* name;
        unsigned data, command;
        const char* want;
    };
    const Case cases[] = {
        {"line with the id", 57600, 0, "/h/newindex.htm"},
        {"low 16 bits count", 0x10000 + 57600, 0, "/h/newindex.htm"},
        {"unsafe names are skipped", 32773, 0, "/h/sub/search.html"},
        {"no line: index page", 1, 0, "/h/index.htm"},
        {"help on help: getting started", 1, kHelpOnHelp, "/h/gettingstarted.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(FindHelpPage("/h", map, c.data, c.command), c.want) << c.name;
}

TEST(HelpPages, TakesOnlyRelativeHtmlNamesInsideTheFolder) {
    for (const char* good : {"a.htm", "A.HTML", "sub/b.html"}) EXPECT_TRUE(IsSafeHelpPageName(good)) << good;
    // Each bad name breaks one rule: empty, suffix only, absolute, a ".." part, a wrong ending, a
    // backslash, a control character or an empty part.
    for (const char* bad : {"", ".htm", "/a.htm", "../a.htm", "sub/../../a.htm", "a.htm.sh", "a\\b.htm",
                            "a\tb.htm", "sub//a.htm", "a.txt"})
        EXPECT_FALSE(IsSafeHelpPageName(bad)) << bad;
}

TEST(HelpPages, EveryIdTheInstalledMapListsHasItsPage) {
    const std::string folder = std::string(TOVRIN_DATA_DIR) + "/help";
    std::ifstream in(folder + "/HelpIDs.txt");
    ASSERT_TRUE(in) << folder;
    std::stringstream text;
    text << in.rdbuf();
    std::set<unsigned> ids;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        // std::stoul throws on a line with no leading digits, which fails the test.
        const unsigned id = unsigned(std::stoul(line.substr(0, blank)));
        EXPECT_TRUE(ids.insert(id).second) << "listed twice: " << id;
        // The page found for the id is the one the line names, and it is there.
        const std::string page = FindHelpPage(folder, text.str(), id, 0);
        EXPECT_EQ(page, folder + "/" + line.substr(blank + 1)) << line;
        EXPECT_TRUE(std::filesystem::is_regular_file(page)) << line;
    }
    EXPECT_GT(ids.size(), 50u);
    // The two default pages must exist too, since FindHelpPage falls back to them.
    for (const char* page : {"index.htm", "gettingstarted.htm"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + page)) << page;
}
