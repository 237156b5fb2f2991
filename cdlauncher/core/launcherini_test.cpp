/*
 * Table-driven tests of the CDTovrin.ini reader: how lines become keys and values, how path values
 * are trimmed and have backslashes read as slashes, how numbers are read and saturated, and how
 * unreadable files leave an empty map.
 */
#include "launcherini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "host/testfolder.h"

namespace {

TEST(LauncherIni, LinesBecomeKeysAndValues) {
    struct Case {
        const char* what;
        std::string file;
        std::string key;
        const char* value;  // nullptr: the key is absent
    };
    // A nullptr value means the key must be absent. Note the pairs: "index =" is stored only under
    // "index ". In "\xC4X" only the X is lowered, and the first byte stays as it is.
    const std::vector<Case> cases = {
        {"key lower-cased", "Index=Demo.Tov\n", "index", "Demo.Tov"},
        {"a blank before = is part of the key", "index =Demo.Tov\n", "index", nullptr},
        {"... under its own name", "index =Demo.Tov\n", "index ", "Demo.Tov"},
        {"value not trimmed", "index=Demo.Tov  \n", "index", "Demo.Tov  "},
        {"CR LF ends a line", "title=A disc\r\nheading=Welcome\r\n", "title", "A disc"},
        {"last line without a line end", "a=1\nheading=Welcome", "heading", "Welcome"},
        {"only one CR dropped", "title=x\r\r\n", "title", "x\r"},
        {"a CR inside stays", "title=a\rb\n", "title", "a\rb"},
        {"byte-order mark skipped", "\xEF\xBB\xBFtitle=T\n", "title", "T"},
        {"further = stay in the value", "editor=x=y\n", "editor", "x=y"},
        {"later line wins", "near=1\nNEAR=2\n", "near", "2"},
        {"section lines skipped", "[Launcher]\ntitle=T\n", "[launcher]", nullptr},
        {"empty key skipped", "=orphan\n", "", nullptr},
        {"a semicolon does not comment", ";title=x\n", ";title", "x"},
        {"empty value is present", "index=\n", "index", ""},
        {"only A-Z folded", "\xC4X=1\n", "\xC4x", "1"},
    };
    for (const Case& c : cases) {
        LauncherIni ini = ParseLauncherIni(c.file);
        auto it = ini.find(c.key);
        // An absent key is expected here, so the case checks for end and skips the value
        // comparison.
        if (!c.value) {
            EXPECT_EQ(it, ini.end()) << c.what;
            continue;
        }
        // ASSERT ends the test, so that it->second is never read from end().
        ASSERT_NE(it, ini.end()) << c.what;
        EXPECT_EQ(it->second, c.value) << c.what;
    }
}

TEST(LauncherIni, PathValuesLoseTrailingBlanksAndReadBackslashes) {
    struct Case {
        std::string value;
        std::string path;
    };
    // Only trailing blanks go: the leading blank of " lead" stays. All-blank and empty values both
    // give "".
    for (const Case& c : std::vector<Case>{{"Demo.Tov  ", "Demo.Tov"},
                                           {"data\\sub\\Demo.Tov\t ", "data/sub/Demo.Tov"},
                                           {" lead", " lead"},
                                           {"   ", ""},
                                           {"", ""}})
        EXPECT_EQ(IniPathValue(c.value), c.path) << "'" << c.value << "'";
}

TEST(LauncherIni, NumbersAreReadWithARangeCheck) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::string value;
        std::int32_t number;
    };
    // "2147483648" is one past the maximum and clamps to it. "-2147483648" is exactly the minimum,
    // and the huge values saturate either way.
    for (const Case& c : std::vector<Case>{{"12", 12},
                                           {"  -7", -7},
                                           {"+3x", 3},
                                           {"bold", 0},
                                           {"", 0},
                                           {"-", 0},
                                           {"2147483647", kMax},
                                           {"2147483648", kMax},
                                           {"99999999999999999999999", kMax},
                                           {"-2147483648", kMin},
                                           {"-99999999999999999999999", kMin}})
        EXPECT_EQ(IniNumber(c.value), c.number) << "'" << c.value << "'";
}

TEST(LauncherIni, AFileThatCannotBeReadLeavesEveryDefault) {
    std::filesystem::path dir = MakeTestFolder("launcherini_");
    // A folder with an ini name covers the "not a file" case.
    std::filesystem::create_directories(dir / "folder.ini");
    // One byte over kMaxLauncherIniSize covers the cap.
    std::ofstream(dir / "large.ini") << std::string(kMaxLauncherIniSize + 1, 'x');
    std::ofstream(dir / "good.ini") << "title=T\r\n";
    for (const char* name : {"missing.ini", "folder.ini", "large.ini"}) {
        // Pre-filled with a stale value to show that a failed read clears the map.
        LauncherIni ini = {{"title", "stale"}};
        EXPECT_FALSE(ReadLauncherIni((dir / name).string(), ini)) << name;
        EXPECT_TRUE(ini.empty()) << name;
    }
    LauncherIni ini;
    ASSERT_TRUE(ReadLauncherIni((dir / "good.ini").string(), ini));
    EXPECT_EQ(IniValue(ini, "title"), "T");
    // A key the file lacks comes back as an empty string.
    EXPECT_EQ(IniValue(ini, "heading"), "");
    // Reached only when the ASSERT above held; otherwise the folder stays behind.
    std::filesystem::remove_all(dir);
}

}  // namespace
