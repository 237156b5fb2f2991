/*
 * Tests the launcher core against a disc built in a temporary folder. Shell scripts named Tovrin
 * and TovrinSetup under tovrin/ write each argument they get and their working folder to files
 * under the test folder, then exit with the status the test sets. The settings store and the XDG
 * folders are pointed into the test folder as well, so RegRead* reads back exactly what
 * SeedSettings wrote. Each test writes CDTovrin.ini through Disc(ini), calls the core, then checks
 * the returned message, the recorded arguments and the stored settings.
 */
#include "launchercore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/commandsplit.h"
#include "host/testfolder.h"
#include "registry.h"

namespace fs = std::filesystem;

namespace {

// A missing file gives an empty string. Recorded alone therefore cannot tell a start with no
// arguments from no start at all; Started checks for that.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A disc: the launcher's folder (with a blank in its name, as media labels
// often have), its settings file and tovrin/ with a fake main program and
// installer that record their arguments, one a line, and end with the status
// the test asks for.
class LauncherCoreTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTestFolder("launchercore_");
        m_disc = m_dir / "MY DISC";
        fs::create_directories(m_disc / "tovrin");
        // Both scripts get the same body; only the name in their record files differs.
        for (const char* name : {"Tovrin", "TovrinSetup"}) {
            fs::path program = m_disc / "tovrin" / name;
            // The redirect creates record.<name> even when there are no arguments, so the file's
            // existence marks a start. Its content is the arguments, one per line, and
            // record.<name>.cwd holds the folder the script ran in.
            std::ofstream(program)
                << "#!/bin/sh\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_RECORD."
                << name << "\"\npwd > \"$FAKE_RECORD." << name
                << ".cwd\"\nexit ${FAKE_STATUS:-0}\n";
            // Without the execute bit the start itself would fail, and every test would see a
            // start failure.
            fs::permissions(program, fs::perms::owner_all);
        }
        setenv("FAKE_RECORD", (m_dir / "record").c_str(), 1);
        // A status left over from a test that set one would make every start here look like a
        // failure.
        unsetenv("FAKE_STATUS");
        setenv("TOVRIN_USER_SETTINGS", (m_dir / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_dir / "machine.reg").c_str(), 1);
        // Keeps whatever the code under test writes to these standard folders inside the test
        // folder.
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            setenv(var, (m_dir / var).c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Written in binary so that CR LF reaches the parser unchanged. The trailing '/' tests that
    // the constructor drops it: expected paths are built from Disc(), which has no slash.
    CLauncherCore Disc(const std::string& ini) {
        std::ofstream(m_disc / "CDTovrin.ini", std::ios::binary) << ini;
        CLauncherCore core(m_disc.string() + "/");
        EXPECT_TRUE(core.LoadIni());
        return core;
    }
    std::string Recorded(const char* program) const {
        return Slurp(m_dir / (std::string("record.") + program));
    }
    bool Started(const char* program) const {
        return fs::exists(m_dir / (std::string("record.") + program));
    }
    std::string Disc() const { return m_disc.string(); }

    fs::path m_dir;
    fs::path m_disc;
};

// Each case writes its own settings file and runs Search Now. Expected arguments are what the
// parser and IniPathValue make of the index and indexdir keys.
TEST_F(LauncherCoreTest, SearchNowStartsTheMainProgramOnTheMediasIndex) {
    struct Case {
        const char* what;
        std::string ini;
        std::string arguments;  // as recorded, one a line
    };
    const std::vector<Case> cases = {
        {"designed: key matched after lower-casing", "Index=Demo.Tov\nindexdir=data\n",
         Disc() + "/data/Demo.Tov\n"},
        {"Windows file: CR LF, '\\' and trailing blanks", "index=Demo.Tov  \r\nindexdir=data\\sub \r\n",
         Disc() + "/data/sub/Demo.Tov\n"},
        {"default index folder", "index=Demo.Tov\n", Disc() + "/indexes/Demo.Tov\n"},
        {"a blank before '=': no index", "index =Demo.Tov\n", ""},
        {"no index: no argument", "title=T\n", ""},
        {"quotes are not added", "index=My \"best\" index.Tov\n", Disc() + "/indexes/My \"best\" index.Tov\n"},
    };
    // The record file is removed first so that each case checks only its own start.
    for (const Case& c : cases) {
        fs::remove(m_dir / "record.Tovrin");
        EXPECT_EQ(Disc(c.ini).LaunchSearch(), "") << c.what;
        // Trace of the Windows case: the CR is dropped by the parser, IniPathValue trims the
        // trailing blanks and reads '\' as '/', giving <disc>/data/sub/Demo.Tov. In "index
        // =Demo.Tov" the key is "index ", so no index is passed.
        EXPECT_EQ(Recorded("Tovrin"), c.arguments) << c.what;
        // Where an index with drive-relative roots finds its files.
        EXPECT_EQ(Recorded("Tovrin.cwd"), Disc() + "\n") << c.what;
    }
    // Search Now never starts the installer.
    EXPECT_FALSE(Started("TovrinSetup"));
}

TEST_F(LauncherCoreTest, AMainProgramThatCannotRunIsReportedWithItsNumber) {
    const std::string tail =
        "\nPlease report this error to us!\n\nIn the mean time you might try running Tovrin directly from "
        "the Tovrin folder";
    CLauncherCore core = Disc("index=Demo.Tov\n");
    setenv("FAKE_STATUS", "127", 1);  // what the loader does when a library is missing
    // A program that starts but exits with 127 is reported with that exit status as the number.
    EXPECT_EQ(core.LaunchSearch(),
              "I could not run Tovrin for some reason\nThe system reported error number 127\n" + tail);
    unsetenv("FAKE_STATUS");
    fs::remove(m_disc / "tovrin" / "Tovrin");
    // With the file gone, the start itself fails and the errno (ENOENT) fills the same message.
    EXPECT_EQ(core.LaunchSearch(), "I could not run Tovrin for some reason\nThe system reported error number " +
                                       std::to_string(ENOENT) + "\n" + tail);
}

TEST_F(LauncherCoreTest, InstallStartsTheInstallerAndReportsAFailure) {
    CLauncherCore core = Disc("");
    EXPECT_EQ(core.Install(), "");
    EXPECT_EQ(Recorded("TovrinSetup"), "");
    EXPECT_TRUE(Started("TovrinSetup"));
    EXPECT_FALSE(Started("Tovrin"));
    fs::remove(m_disc / "tovrin" / "TovrinSetup");
    // The installer's failure message ends after the report line, with no advice about the Tovrin
    // folder.
    EXPECT_EQ(core.Install(), "I could not run TovrinSetup for some reason\nThe system reported error number " +
                                  std::to_string(ENOENT) + "\n\nPlease report this error to us!\n\n");
}

TEST_F(LauncherCoreTest, FirstRunSeedsTheMainProgramsSettings) {
    // CR LF lines with trailing blanks and backslashes, an oversized tabsize, a negative wordwrap
    // and a tempdir. Each is checked below.
    CLauncherCore core = Disc(
        "indexdir=data\\idx \r\ninitialindex=First.Tov \r\nindex=Demo.Tov\r\neditor=tools\\my edit \r\n"
        "near=12\r\ntabsize=99999999999\r\nwordwrap=-3\r\ntempdir=C:\\temp\\\r\noutline=0\r\n");
    // No machine settings file holds a Version yet, so this counts as a first run.
    ASSERT_TRUE(core.IsFirstRun());
    EXPECT_EQ(core.LaunchSearch(), "");
    const std::string idx = Disc() + "/data/idx";
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "IndexPath", "-"), idx);
    // initialindex is placed inside the seeded index folder.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Recent File List", "File1", "-"), idx + "/First.Tov");
    // The default of 7 tells a stored 0 apart from a missing value.
    EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "Contents View", "Outline", 7), 0u);
    // The editor path keeps its blanks as one word of the command.
    std::string editor = RegReadString(RegRoot::CurrentUser, "Options", "editor", "-");
    // QuoteCommandWord wraps the path in quotes because it contains a blank.
    EXPECT_EQ(editor, "\"" + Disc() + "/tools/my edit\"");
    // Splitting the stored command gives the path back as one word, followed by the file.
    std::vector<std::string> words = CommandWithFile(editor, "xdg-open", "/tmp/f.txt");
    EXPECT_EQ(words, (std::vector<std::string>{Disc() + "/tools/my edit", "/tmp/f.txt"}));
    EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "Options", "near", 0), 12u);
    // 99999999999 saturates in IniNumber to 2147483647.
    EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "Contents View", "TabWidth", 0), 2147483647u);
    // The stored DWORD holds the bit pattern of -3; casting it back recovers the signed value.
    EXPECT_EQ(static_cast<std::int32_t>(RegReadDword(RegRoot::CurrentUser, "Contents View", "WordWrap", 0)), -3);
    // The machine-wide temporary folder would be shared by every user.
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, "Zip Options", "TempDir", "-"), "-");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Zip Options", "TempDir", "-"), "-");
    // Nothing claims the updates were installed.
    EXPECT_TRUE(core.IsFirstRun());
    EXPECT_EQ(Recorded("Tovrin"), idx + "/Demo.Tov\n");
}

TEST_F(LauncherCoreTest, SeedingWritesOnlyWhatTheFileGives) {
    struct Case {
        const char* what;
        std::string ini;
        std::uint32_t outline;
    };
    const std::vector<Case> cases = {
        {"outline absent", "", 1}, {"outline 0", "outline=0\n", 0}, {"outline no", "outline=no\n", 1}};
    for (const Case& c : cases) {
        // Each case starts from an empty user settings file.
        fs::remove(m_dir / "user.reg");
        Disc(c.ini).SeedSettings();
        EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "Contents View", "Outline", 7), c.outline) << c.what;
        // IndexPath is always seeded, falling back to the default indexes folder.
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "IndexPath", "-"), Disc() + "/indexes") << c.what;
        // An empty name would make the recent entry the folder itself.
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Recent File List", "File1", "-"), "-") << c.what;
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "editor", "-"), "-") << c.what;
        // Number keys absent from the file are not written, so the default 7 comes back.
        EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "Options", "near", 7), 7u) << c.what;
        EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "Contents View", "TabWidth", 7), 7u) << c.what;
        EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "Contents View", "WordWrap", 7), 7u) << c.what;
    }
}

// A path value that leads off the disc once ".." is resolved is ignored and
// told; one whose ".." stays on the disc is used.
TEST_F(LauncherCoreTest, PathsThatLeaveTheDiscAreIgnoredAndTold) {
    // The disc sits at <test folder>/MY DISC, so four ".." steps climb past the test folder
    // itself.
    CLauncherCore core = Disc(
        "indexdir=..\\..\\..\\..\\etc\r\neditor=../../../../bin/sh\r\ninitialindex=../../x.Tov\r\n"
        "index=data/../../../Demo.Tov\r\nnear=3\r\n");
    // The ignored values are listed raw, backslashes included, in the order indexdir,
    // initialindex, editor, index. That order is not the order of the file.
    EXPECT_EQ(core.LaunchSearch(),
              "These settings of CDTovrin.ini name a place outside the disc and are ignored:\n"
              "\nindexdir=..\\..\\..\\..\\etc\ninitialindex=../../x.Tov\neditor=../../../../bin/sh"
              "\nindex=data/../../../Demo.Tov");
    // The ignored indexdir falls back to the default indexes folder.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "IndexPath", "-"), Disc() + "/indexes");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Recent File List", "File1", "-"), "-");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "editor", "-"), "-");
    // The other keys are still seeded.
    EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "Options", "near", 0), 3u);
    // The ignored index leaves the main program started with no argument.
    EXPECT_EQ(Recorded("Tovrin"), "");

    // The user file is removed so the second disc is seeded fresh. IsFirstRun is still true,
    // because no Version was written.
    fs::remove(m_dir / "user.reg");
    core = Disc("indexdir=data/../idx\neditor=/bin/ed\ninitialindex=../idx/First.Tov\nindex=Demo.Tov\n");
    EXPECT_EQ(core.LaunchSearch(), "");
    // The stored path keeps its ".." unresolved; the check only decided that it stays on the disc.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "IndexPath", "-"), Disc() + "/data/../idx");
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Recent File List", "File1", "-"),
              Disc() + "/data/../idx/../idx/First.Tov");
    // An absolute value is also joined below the disc folder, giving "<disc>//bin/ed" rather than
    // the system path.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "editor", "-"), "\"" + Disc() + "//bin/ed\"");
    EXPECT_EQ(Recorded("Tovrin"), Disc() + "/data/../idx/Demo.Tov\n");
}

// A disc's ini may hold a line of a megabyte: the box names it readably.
TEST_F(LauncherCoreTest, AnIgnoredValueIsShownAtAReadableLength) {
    // 2^19 'x' bytes, then a two-byte UTF-8 sequence, then 119 'y' bytes: far longer than a
    // message box can show.
    const std::string value =
        "../../" + std::string(1 << 19, 'x') + "\xC3\xA9" + std::string(119, 'y');
    CLauncherCore core = Disc("editor=" + value + "\r\n");
    // The value is shown as its first 120 bytes ("../../" plus 114 'x'), then "...", then its last
    // 121 bytes. The two-byte sequence stays whole.
    EXPECT_EQ(core.LaunchSearch(),
              "These settings of CDTovrin.ini name a place outside the disc and are ignored:\n"
              "\neditor=../../" + std::string(114, 'x') + "...\xC3\xA9" + std::string(119, 'y'));
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "editor", "-"), "-");
}

TEST_F(LauncherCoreTest, AMachineWhereTheMainProgramRanIsNotSeeded) {
    // A Version in the machine settings marks the main program as having run here.
    ASSERT_TRUE(RegWriteString(RegRoot::LocalMachine, "Settings", "Version", "2.0"));
    CLauncherCore core = Disc("index=Demo.Tov\ninitialindex=Demo.Tov\nnear=4\n");
    EXPECT_FALSE(core.IsFirstRun());
    EXPECT_EQ(core.LaunchSearch(), "");
    // No user settings file was created at all: seeding was skipped entirely.
    EXPECT_FALSE(fs::exists(m_dir / "user.reg")) << "settings were written";
    EXPECT_EQ(Recorded("Tovrin"), Disc() + "/indexes/Demo.Tov\n");
}

TEST_F(LauncherCoreTest, AMissingSettingsFileIsReportedAndEveryKeyHasItsDefault) {
    // Built straight from the folder without writing CDTovrin.ini, so LoadIni has no file to read.
    CLauncherCore core(Disc());
    EXPECT_FALSE(core.LoadIni());
    EXPECT_EQ(std::string(kLauncherIniFailure), "Could not read the CDTovrin.ini file - not good!");
    EXPECT_EQ(core.GetIndexDir(), Disc() + "/indexes");
    // With no index key, the command is just the main program's path.
    EXPECT_EQ(core.SearchCommand(), std::vector<std::string>{Disc() + "/tovrin/Tovrin"});
    LogFont heading = core.HeadingFont();
    EXPECT_EQ(heading.lfHeight, 10);
    EXPECT_EQ(heading.lfWeight, 200);
    EXPECT_EQ(heading.lfItalic, 0);
    EXPECT_EQ(heading.GetFaceName(), "Times New Roman");
}

TEST_F(LauncherCoreTest, HeadingFontFollowsTheSettingsFile) {
    struct Case {
        const char* what;
        std::string ini;
        std::int32_t height;
        std::int32_t weight;
        int italic;
        std::string face;
    };
    const std::string forty(40, 'F');
    // Italic is 0 only for "0"; "yes" and "00" both give 1. A weight that is not a number becomes
    // 0 through IniNumber. A 40-character face is cut to 31. The UTF-8 face and the single-byte
    // face read back as the same single-byte name.
    const std::vector<Case> cases = {
        {"given", "headingheight=-24\nheadingweight=700\nheadingitalic=1\nheadingfont=Serif Face\n", -24, 700, 1,
         "Serif Face"},
        {"italic 0", "headingitalic=0\n", 10, 200, 0, "Times New Roman"},
        {"italic yes", "headingitalic=yes\n", 10, 200, 1, "Times New Roman"},
        {"italic 00", "headingitalic=00\n", 10, 200, 1, "Times New Roman"},
        {"weight not a number", "headingweight=bold\n", 10, 0, 0, "Times New Roman"},
        {"face of 40 characters", "headingfont=" + forty + "\n", 10, 200, 0, forty.substr(0, 31)},
        {"UTF-8 face", "headingfont=Caf\xC3\xA9\n", 10, 200, 0, "Caf\xE9"},
        {"Windows-1252 face", "headingfont=Caf\xE9\n", 10, 200, 0, "Caf\xE9"},
    };
    for (const Case& c : cases) {
        LogFont font = Disc(c.ini).HeadingFont();
        EXPECT_EQ(font.lfHeight, c.height) << c.what;
        EXPECT_EQ(font.lfWeight, c.weight) << c.what;
        EXPECT_EQ(font.lfItalic, c.italic) << c.what;
        EXPECT_EQ(font.GetFaceName(), c.face) << c.what;
    }
}

}  // namespace
