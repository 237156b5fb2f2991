/*
 * Exercises the registry functions against settings files placed in a fresh temporary folder
 * through environment variables, so no test touches real settings. The tests cover the text each
 * value type produces, byte-exact strings, case-insensitive names, the machine-to-user fallback,
 * default file locations and the machine overlay. They also check that unparseable or unusable
 * files are refused for writing and left byte for byte as they were. The last tests run child
 * processes to show that a write clears a temporary sibling left by a killed writer and that
 * concurrent writers lose no value.
 */
#include "registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "os/forkrun.h"
#include "os/replacefile.h"
#include "settingsfiles.h"
#include "settingsproblems.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    // Binary mode keeps every byte, \r included, so comparisons see the file exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    // Binary and truncating, so hand-made and broken files reach the code under test exactly as
    // given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every test gets its own folder and settings files, and a configuration
// home inside that folder, so nothing reaches the real settings.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The random suffix keeps folders of reruns or same-named tests apart; remove_all then
        // create leaves the folder empty, which the first test checks.
        m_dir = fs::path(testing::TempDir()) / ("registry_" + std::string(info->name()) + "_" +
                                                std::to_string(std::random_device{}()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_user = m_dir / "user.reg";
        m_machine = m_dir / "machine.reg";
        setenv("TOVRIN_USER_SETTINGS", m_user.c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", m_machine.c_str(), 1);
        // XDG_CONFIG_HOME and HOME are redirected too, for the tests that drop a settings override
        // and let the default locations apply.
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        setenv("HOME", (m_dir / "home").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir, m_user, m_machine;
};

constexpr RegRoot kUser = RegRoot::CurrentUser;
constexpr RegRoot kMachine = RegRoot::LocalMachine;

TEST_F(RegistryTest, ReadsGiveDefaultsAndCreateNothing) {
    std::uint8_t buffer[8] = {};
    for (RegRoot root : {kUser, kMachine}) {
        EXPECT_EQ(RegReadDword(root, "Options", "Missing", 77u), 77u);
        EXPECT_EQ(RegReadString(root, "Options", "Missing", "dflt"), "dflt");
        EXPECT_FALSE(RegReadBinary(root, "Options", "Missing", buffer, sizeof buffer));
    }
    // Nothing at all may appear in the folder, not even a lock file, after reads of values that do
    // not exist.
    EXPECT_TRUE(fs::is_empty(m_dir)) << "a read created a file";

    // A file that exists but lacks the section or the value.
    ASSERT_TRUE(RegWriteDword(kUser, "Options", "Present", 1));
    // The snapshot shows that reading a missing section or value does not rewrite the file.
    std::string before = ReadText(m_user);
    EXPECT_EQ(RegReadDword(kUser, "Other", "Present", 5u), 5u);
    EXPECT_EQ(RegReadString(kUser, "Options", "Absent", "x"), "x");
    EXPECT_EQ(ReadText(m_user), before);
    EXPECT_FALSE(fs::exists(m_machine));
}

TEST_F(RegistryTest, ValuesOfEachTypeRoundTripInTheExportStyle) {
    ASSERT_TRUE(RegWriteDword(kUser, "Options", "MaxBuffer", 10));
    ASSERT_TRUE(RegWriteString(kUser, "Options", "Editor", "C:\\say \"hi\""));
    const std::uint8_t blob[] = {0x01, 0x02, 0xFF};
    ASSERT_TRUE(RegWriteBinary(kUser, "List View", "Columns", blob, sizeof blob));
    ASSERT_TRUE(RegWriteString(kUser, "", "WindowPlacement", "top"));

    EXPECT_EQ(RegReadDword(kUser, "Options", "MaxBuffer", 0), 10u);
    EXPECT_EQ(RegReadString(kUser, "Options", "Editor", ""), "C:\\say \"hi\"");
    std::uint8_t back[3] = {};
    ASSERT_TRUE(RegReadBinary(kUser, "List View", "Columns", back, sizeof back));
    EXPECT_EQ(0, std::memcmp(back, blob, sizeof blob));
    EXPECT_EQ(RegReadString(kUser, "", "WindowPlacement", ""), "top");

    // Expected lines: 10 becomes dword:0000000a; the backslash and quotes of the string are
    // escaped; the blob is written as lowercase hex:01,02,ff; and the empty section writes under
    // the suite key itself.
    std::string text = ReadText(m_user);
    for (const char* line :
         {"[Software\\Saltfen\\Tovrin\\Options]\n", "\"MaxBuffer\"=dword:0000000a\n",
          "\"Editor\"=\"C:\\\\say \\\"hi\\\"\"\n", "[Software\\Saltfen\\Tovrin\\List View]\n",
          "\"Columns\"=hex:01,02,ff\n", "[Software\\Saltfen\\Tovrin]\n",
          "\"WindowPlacement\"=\"top\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << "missing line " << line << " in\n" << text;

    // A later write of another type replaces the value.
    ASSERT_TRUE(RegWriteString(kUser, "Options", "MaxBuffer", "big"));
    EXPECT_EQ(RegReadString(kUser, "Options", "MaxBuffer", ""), "big");
    // The string "big" is stored with its NUL as 62 69 67 00, which read as a little-endian number
    // is 0x00676962.
    EXPECT_EQ(RegReadDword(kUser, "Options", "MaxBuffer", 9), 0x00676962u) << "\"big\" and its NUL";
}

TEST_F(RegistryTest, StringsKeepEveryByte) {
    std::string all;
    // Every byte except NUL, since RegReadString would cut a string at its first NUL.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"quotes and backslashes", "\"\\\"\\\\\""},
        {"line breaks", "one\ntwo\r\nthree\r"},
        {"control bytes", "\x01\x7f\t\x1b"},
        {"windows-1252",
         "caf\xe9 Stra\xdf"
         "e \x80\x9f\xff"},
        {"every byte but NUL", all},
        {"looks like a header", "]\n[Software\\Saltfen\\Tovrin\\Evil]\n\"x\"=dword:1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RegWriteString(kUser, "Strings", c.name, c.text)) << c.name;
    }
    for (const Case& c : cases) {
        EXPECT_EQ(RegReadString(kUser, "Strings", c.name, "dflt"), c.text) << c.name;
        // Stored with its NUL: length + 1 bytes.
        std::vector<std::uint8_t> raw(c.text.size() + 1, 0xAA);
        // A buffer one byte short of text plus NUL must fail, which shows that the terminator is
        // stored.
        EXPECT_FALSE(RegReadBinary(kUser, "Strings", c.name, raw.data(), c.text.size())) << c.name;
        ASSERT_TRUE(RegReadBinary(kUser, "Strings", c.name, raw.data(), c.text.size() + 1))
            << c.name;
        EXPECT_EQ(raw.back(), 0) << c.name;
    }
    // The text that looks like a header and a value must stay inside its string and create no key
    // Evil.
    EXPECT_EQ(RegReadDword(kUser, "Evil", "x", 3), 3u) << "a string value made a key";
    // Names are texts too.
    ASSERT_TRUE(RegWriteDword(kUser, "Strings", "odd \"name\"\n\\", 4));
    EXPECT_EQ(RegReadDword(kUser, "Strings", "odd \"name\"\n\\", 0), 4u);
    // The empty value name is written with the @ form.
    ASSERT_TRUE(RegWriteDword(kUser, "Strings", "", 5));
    EXPECT_EQ(RegReadDword(kUser, "Strings", "", 0), 5u);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(RegWriteDword(kUser, "Contents View", "FontSize", 10));
    // Same key and value in other letter cases: this updates the first write rather than adding
    // lines.
    ASSERT_TRUE(RegWriteDword(kUser, "CONTENTS VIEW", "FONTSIZE", 12));
    ASSERT_TRUE(RegWriteDword(kUser, "contents view", "Other", 1));
    EXPECT_EQ(RegReadDword(kUser, "Contents view", "fontsize", 0), 12u);
    EXPECT_EQ(RegReadDword(kUser, "CONTENTS VIEW", "OTHER", 0), 1u);

    // Accented capitals of Windows-1252 fold as well.
    ASSERT_TRUE(RegWriteString(kUser, "R\xe9glages", "\xc9t\xe9", "a"));
    ASSERT_TRUE(RegWriteString(kUser, "R\xc9GLAGES", "\xc9T\xc9", "b"));
    EXPECT_EQ(RegReadString(kUser, "r\xe9glages", "\xe9t\xe9", ""), "b");

    std::string text = ReadText(m_user);
    auto count = [&](const std::string& s) {
        std::size_t n = 0;
        // Searching again from at + 1 counts every occurrence, overlapping ones included.
        for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("[Software\\Saltfen\\Tovrin\\Contents View]"), 1u) << text;
    // The value keeps its first spelling FontSize but holds the later number, 0c being 12.
    EXPECT_EQ(count("\"FontSize\"=dword:0000000c"), 1u) << text;
    EXPECT_EQ(count("[Software\\Saltfen\\Tovrin\\R\xe9glages]"), 1u) << text;
    EXPECT_EQ(count("\"\xc9t\xe9\"=\"b\""), 1u) << text;
    // Only two headers in the whole file: each case-folded section became a single key.
    EXPECT_EQ(count("["), 2u) << text;
}

TEST_F(RegistryTest, BinaryDwordAndStringInterplay) {
    const std::uint8_t four[] = {0x78, 0x56, 0x34, 0x12};
    const std::uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t two[] = {1, 2};
    ASSERT_TRUE(RegWriteBinary(kUser, "T", "four", four, sizeof four));
    ASSERT_TRUE(RegWriteBinary(kUser, "T", "eight", eight, sizeof eight));
    ASSERT_TRUE(RegWriteBinary(kUser, "T", "two", two, sizeof two));
    ASSERT_TRUE(RegWriteBinary(kUser, "T", "none", nullptr, 0));
    ASSERT_TRUE(RegWriteString(kUser, "T", "abc", "abc"));
    ASSERT_TRUE(RegWriteDword(kUser, "T", "number", 0x00636261));

    EXPECT_EQ(RegReadDword(kUser, "T", "four", 0), 0x12345678u);
    // Eight and two bytes are not four, so both reads give the default.
    EXPECT_EQ(RegReadDword(kUser, "T", "eight", 99), 99u);
    EXPECT_EQ(RegReadDword(kUser, "T", "two", 99), 99u);
    EXPECT_EQ(RegReadDword(kUser, "T", "abc", 0), 0x00636261u);
    EXPECT_EQ(RegReadString(kUser, "T", "number", ""), "abc");
    // Four binary bytes with no NUL come back whole as a string.
    EXPECT_EQ(RegReadString(kUser, "T", "four", ""), "\x78\x56\x34\x12");

    std::uint8_t buffer[8] = {};
    EXPECT_FALSE(RegReadBinary(kUser, "T", "eight", buffer, 7));
    EXPECT_TRUE(RegReadBinary(kUser, "T", "eight", buffer, 8));
    EXPECT_EQ(buffer[7], 8);
    EXPECT_TRUE(RegReadBinary(kUser, "T", "number", buffer, 8));
    EXPECT_EQ(buffer[0], 0x61);
    // An empty binary value fits a zero-sized buffer.
    EXPECT_TRUE(RegReadBinary(kUser, "T", "none", buffer, 0));
}

TEST_F(RegistryTest, MachineStringFallsBackToTheUserAndCopiesIt) {
    ASSERT_TRUE(RegWriteString(kUser, "Settings", "Path", "/opt/tovrin"));
    EXPECT_EQ(RegReadMachineString("Settings", "Path", "dflt"), "/opt/tovrin");
    EXPECT_EQ(RegReadString(kMachine, "Settings", "Path", ""), "/opt/tovrin");

    // Both missing: the default, which is written to the machine root.
    EXPECT_EQ(RegReadMachineString("Settings", "Version", "2.0"), "2.0");
    // The default itself is copied to the machine root when neither root has the value.
    EXPECT_EQ(RegReadString(kMachine, "Settings", "Version", ""), "2.0");

    // An empty machine value counts as missing; a set one wins over the user's.
    ASSERT_TRUE(RegWriteString(kMachine, "Settings", "Empty", ""));
    ASSERT_TRUE(RegWriteString(kUser, "Settings", "Empty", "user"));
    EXPECT_EQ(RegReadMachineString("Settings", "Empty", "dflt"), "user");
    ASSERT_TRUE(RegWriteString(kMachine, "Settings", "Path", "/usr"));
    EXPECT_EQ(RegReadMachineString("Settings", "Path", "dflt"), "/usr");

    // A machine root that cannot be written still yields the user's value.
    setenv("TOVRIN_MACHINE_SETTINGS", (m_dir / "missing" / "\x01" / "machine.reg").c_str(), 1);
    fs::create_directories(m_dir / "missing");
    WriteText(m_dir / "missing" / "\x01", "a file where a folder should be");
    EXPECT_EQ(RegReadMachineString("Settings", "Empty", "dflt"), "user");
}

TEST_F(RegistryTest, MachineOverlayIsReadFirstAndTakesTheWrites) {
    fs::path system = m_dir / "etc" / "machine.reg";
    fs::path overlay = m_dir / "config" / "tovrin" / "machine.reg";
    fs::create_directories(system.parent_path());
    WriteText(system,
              "[Software\\Saltfen\\Tovrin\\Settings]\n\"Shared\"=\"system\"\n"
              "\"Both\"=\"system\"\n");
    std::string systemText = ReadText(system);

    CSettingsFiles files = MachineSettingsFiles(system, overlay, false);
    const std::string key = "Software\\Saltfen\\Tovrin\\Settings";
    // The low-level calls take stored bytes, so the string's NUL is given explicitly.
    ASSERT_TRUE(WriteSettingsValue(files, key, "Both", RegType::string, std::string("user\0", 5)));
    std::string data;
    ASSERT_TRUE(ReadSettingsValue(files, key, "both", data));
    EXPECT_EQ(data, std::string("user\0", 5));
    ASSERT_TRUE(ReadSettingsValue(files, key, "Shared", data));
    EXPECT_EQ(data, std::string("system\0", 7));
    // The write went to the overlay: the system file is unchanged and keeps serving Shared, while
    // the overlay's Both wins over the system's.
    EXPECT_EQ(ReadText(system), systemText);
    EXPECT_TRUE(fs::exists(overlay));

    // With true as the third argument the system file alone is read and takes the writes.
    CSettingsFiles writable = MachineSettingsFiles(system, overlay, true);
    EXPECT_EQ(writable.m_read, std::vector<std::string>{system.string()});
    EXPECT_EQ(writable.m_write, system.string());
}

TEST_F(RegistryTest, DefaultUserFileFollowsXdgConfigHome) {
    unsetenv("TOVRIN_USER_SETTINGS");
    ASSERT_TRUE(RegWriteDword(kUser, "Options", "A", 1));
    // With no user override, the file is created under XDG_CONFIG_HOME/tovrin.
    EXPECT_TRUE(fs::exists(m_dir / "config" / "tovrin" / "user.reg"));

    // A relative XDG_CONFIG_HOME is ignored for ~/.config.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    ASSERT_TRUE(RegWriteDword(kUser, "Options", "B", 2));
    // A relative XDG_CONFIG_HOME falls back to HOME/.config, and nothing named relative is created
    // in the working folder.
    EXPECT_TRUE(fs::exists(m_dir / "home" / ".config" / "tovrin" / "user.reg"));
    EXPECT_FALSE(fs::exists("relative"));
    EXPECT_EQ(RegReadDword(kUser, "Options", "B", 0), 2u);
}

TEST_F(RegistryTest, UnparseableFileIsRefusedForWritingAndLeftUntouched) {
    const std::string good = "[Software\\Saltfen\\Tovrin\\Options]\n\"Good\"=dword:00000007\n";
    struct Case {
        const char* name;
        std::string bad;
    } cases[] = {
        {"garbage line", "this is not a setting\n"},
        {"bad escape", "\"Name\"=\"a\\qb\"\n"},
        {"unterminated text", "\"Name\"=\"abc\n"},
        {"dword too long", "\"Name\"=dword:123456789\n"},
        {"dword empty", "\"Name\"=dword:\n"},
        {"odd hex", "\"Name\"=hex:01,2\n"},
        {"unknown type", "\"Name\"=hex(7):00,00\n"},
        {"text after value", "\"Name\"=\"a\" trailing\n"},
        {"header without bracket", "[Software\\Saltfen\\Tovrin\\Other\n\"Name\"=dword:1\n"},
        {"empty header", "[]\n"},
    };
    for (const Case& c : cases) {
        // Each bad line follows a good key, so the same file tests both refused writes and lenient
        // reads.
        WriteText(m_user, good + c.bad);
        EXPECT_FALSE(RegWriteDword(kUser, "Options", "New", 1)) << c.name;
        // A write to another section is refused as well: the whole file is unparsed, not only the
        // key with the bad line.
        EXPECT_FALSE(RegWriteString(kUser, "Elsewhere", "New", "x")) << c.name;
        EXPECT_EQ(ReadText(m_user), good + c.bad) << c.name;
        // Reading is lenient: the good lines still count, the bad ones give defaults.
        EXPECT_EQ(RegReadDword(kUser, "Options", "Good", 0), 7u) << c.name;
        EXPECT_EQ(RegReadDword(kUser, "Options", "Name", 42), 42u) << c.name;
    }
    // A value before any header has no key.
    WriteText(m_user, "\"Name\"=dword:00000001\n" + good);
    EXPECT_FALSE(RegWriteDword(kUser, "Options", "New", 1));
}

// A file far too large to be ours, or one that is no file, is ignored: its
// values read as defaults, nothing is written into it, and it is told once
// with what was ignored and why.
TEST_F(RegistryTest, AnUnusableFileIsToldOnceAndLeftAlone) {
    // No files exist yet, so there is nothing to report.
    EXPECT_TRUE(CheckSettingsFiles().empty());
    WriteText(m_user, "[Software\\Saltfen\\Tovrin\\TovrinNote]\n\"Folder\"=\"/notes\"\n");
    fs::resize_file(m_user, kMaxSettingsFile + 1);
    // A folder where the machine file should be makes the second unusable file.
    fs::create_directories(m_machine);
    const std::vector<std::string> told = CheckSettingsFiles();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "The settings file " + m_user.string() +
                           " is ignored, since it is larger than 16 MiB, far larger than any "
                           "settings file.\nIts settings read as their defaults, and no setting is "
                           "saved into it.");
    EXPECT_NE(told[1].find(m_machine.string() + " is ignored, since it is not a file."),
              std::string::npos);

    EXPECT_EQ(RegReadString(kUser, "TovrinNote", "Folder", "."), ".");
    EXPECT_FALSE(RegWriteString(kUser, "TovrinNote", "Folder", "/other"));
    EXPECT_EQ(RegReadString(kMachine, "Settings", "Version", "-"), "-");
    // Both problems were already told by CheckSettingsFiles, so the reads and the refused write
    // add none.
    EXPECT_TRUE(TakeSettingsProblems().empty());
    // The oversized file is neither truncated nor rewritten.
    EXPECT_EQ(fs::file_size(m_user), kMaxSettingsFile + 1);
}

TEST_F(RegistryTest, HandEditedFileKeepsItsCommentsAndLines) {
    const std::string text =
        "; written by hand\r\n"
        "[software\\saltfen\\tovrin\\options]\r\n"
        "\"Size\" = DWORD:A\r\n"
        "\r\n"
        "[Software\\Saltfen\\Tovrin\\Later]\n"
        "@=\"default value\"\n"
        "\"Dup\"=\"first\"\n"
        "\"DUP\"=\"second\"\n"
        "[SOFTWARE\\SALTFEN\\TOVRIN\\OPTIONS]\n"
        "\"Extra\"=hex:\n";
    WriteText(m_user, text);
    EXPECT_EQ(RegReadDword(kUser, "Options", "size", 0), 10u);
    EXPECT_EQ(RegReadString(kUser, "Later", "", ""), "default value");
    EXPECT_EQ(RegReadString(kUser, "Later", "dup", ""), "second");

    ASSERT_TRUE(RegWriteString(kUser, "Later", "Dup", "third"));
    ASSERT_TRUE(RegWriteDword(kUser, "OPTIONS", "New", 1));
    // Line feeds replace the CRLFs, the later Dup line is rewritten in place keeping its spelling
    // DUP, and New is appended after the last line of the key's second header, with eight hex
    // digits.
    EXPECT_EQ(ReadText(m_user),
              "; written by hand\n"
              "[software\\saltfen\\tovrin\\options]\n"
              "\"Size\" = DWORD:A\n"
              "\n"
              "[Software\\Saltfen\\Tovrin\\Later]\n"
              "@=\"default value\"\n"
              "\"Dup\"=\"first\"\n"
              "\"DUP\"=\"third\"\n"
              "[SOFTWARE\\SALTFEN\\TOVRIN\\OPTIONS]\n"
              "\"Extra\"=hex:\n"
              "\"New\"=dword:00000001\n");
}

// A program killed while it wrote a settings file left its temporary
// sibling; the next program's first write (under the file's lock) removes it.
TEST_F(RegistryTest, AWriteRemovesWhatAKilledWriterLeft) {
    // The child writes once and then creates a replacement sibling without removing it, leaving
    // what a writer killed mid-write would leave.
    ASSERT_EQ(RunInChildProcesses(1, [&](int) {
                  std::string sibling;
                  int err = 0;
                  return RegWriteDword(kUser, "S", "a", 1) &&
                                 CreateReplacementSibling(m_user.string(), sibling, err)
                             ? 0
                             : 1;
              }),
              0);
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(m_dir)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The file, its lock file and the leftover sibling.
    ASSERT_EQ(names().size(), 3u);
    ASSERT_TRUE(RegWriteDword(kUser, "S", "b", 2));
    // The next write under the lock removes the sibling, and the earlier value a is still there.
    EXPECT_EQ(names(), (std::vector<std::string>{"user.reg", "user.reg.lock"}));
    EXPECT_EQ(RegReadDword(kUser, "S", "a", 0), 1u);
}

TEST_F(RegistryTest, ConcurrentWritersInSeveralProcessesLoseNothing) {
    constexpr int kWriters = 6;
    constexpr int kValues = 25;
    ASSERT_TRUE(RegWriteString(kUser, "Shared", "Sentinel", "here"));
    // Children 0..kWriters-1 write; the last one keeps reading while they do
    // and must never see a file without the sentinel.
    int failed = RunInChildProcesses(kWriters + 1, [&](int index) {
        if (index == kWriters) {
            for (int i = 0; i < 400; ++i)
                if (RegReadString(kUser, "Shared", "Sentinel", "") != "here") return 3;
            return 0;
        }
        for (int v = 0; v < kValues; ++v) {
            std::string name = "w" + std::to_string(index) + "v" + std::to_string(v);
            // Odd values go to the shared section and even ones to the writer's own, so writers
            // both contend for one key and add keys; writer 2, value 7 writes w2v7 = 2007 in
            // Shared.
            if (!RegWriteDword(kUser, v % 2 ? "Shared" : "Own " + std::to_string(index), name,
                               static_cast<std::uint32_t>(index * 1000 + v)))
                return 4;
        }
        return 0;
    });
    EXPECT_EQ(failed, 0);
    // All 6 x 25 = 150 values must be present with their own numbers, so no write overwrote
    // another's lines.
    for (int index = 0; index < kWriters; ++index) {
        for (int v = 0; v < kValues; ++v) {
            std::string name = "w" + std::to_string(index) + "v" + std::to_string(v);
            EXPECT_EQ(RegReadDword(kUser, v % 2 ? "Shared" : "Own " + std::to_string(index), name,
                                   0xFFFFFFFF),
                      static_cast<std::uint32_t>(index * 1000 + v))
                << name;
        }
    }
    // Only the file and its lock file remain: no temporary siblings.
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(m_dir)) {
        ++entries;
        EXPECT_TRUE(e.path() == m_user || e.path().string() == m_user.string() + ".lock")
            << e.path();
    }
    // Only the file and its lock file: no writer left a temporary sibling behind.
    EXPECT_EQ(entries, 2u);
}

}  // namespace
