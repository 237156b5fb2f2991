/*
 * Tests the note-file functions in a fresh temporary folder, with the settings files and XDG
 * folders pointed inside it so that no real settings are read or changed. The tests cover choosing
 * the next name, the CR LF byte form, many child processes saving at once, failures with an
 * injected write error, a save killed mid-write, and resolving the folder setting. Each test gets
 * its own folder from SetUp, and TearDown removes it.
 */
#include "notefile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/testfolder.h"
#include "os/file.h"
#include "os/forkrun.h"
#include "os/errtext.h"
#include "registry.h"
#include "settingsproblems.h"

namespace fs = std::filesystem;

namespace {

// A fixed date keeps the expected names known, independent of the clock.
const std::string kDate = "20261214";

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

class NoteFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTestFolder("tovrin_note_");
        fs::create_directories(m_dir / "notes");
        // The user settings file becomes m_dir/TOVRIN_USER_SETTINGS.reg, which later tests remove
        // or grow.
        for (const char* var : {"TOVRIN_USER_SETTINGS", "TOVRIN_MACHINE_SETTINGS"})
            setenv(var, (m_dir / (std::string(var) + ".reg")).c_str(), 1);
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            setenv(var, (m_dir / var).c_str(), 1);
    }
    void TearDown() override {
        // Clears an injected write failure even when a test stopped on a failed assertion before
        // clearing it.
        os::FailNextWriteFile(0);
        fs::remove_all(m_dir);
    }
    fs::path Notes() const { return m_dir / "notes"; }

    fs::path m_dir;
};

TEST_F(NoteFileTest, NameIsOnePastTheDaysNotesAndPastEveryTakenName) {
    struct Case {
        const char* what;
        std::vector<std::string> present;
        std::string expected;
    };
    // The start is one past the count of the day's .txt names. With _1 and _3 there are two, so
    // the count gives 3, which is taken, so 4. With _1 and _x the count also gives 3, and 3 is
    // free.
    const std::vector<Case> cases = {
        {"first of the day", {}, "TN20261214_1.txt"},
        {"after _1 and _2", {"TN20261214_1.txt", "TN20261214_2.txt"}, "TN20261214_3.txt"},
        {"a gap stays unused", {"TN20261214_1.txt", "TN20261214_3.txt"}, "TN20261214_4.txt"},
        {"any name of the day counts", {"TN20261214_1.txt", "TN20261214_x.txt"}, "TN20261214_3.txt"},
        {"other days and kinds do not", {"TN20261213_1.txt", "TN20261214_1.doc"}, "TN20261214_1.txt"},
    };
    for (const Case& c : cases) {
        fs::path folder = m_dir / "naming";
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Each file present is checked afterwards for "older", proving that no existing file was
        // overwritten.
        for (const std::string& name : c.present) std::ofstream(folder / name) << "older";
        NoteSaveResult r = SaveNote(folder.string(), kDate, "new");
        ASSERT_EQ(r.error, 0) << c.what;
        EXPECT_EQ(fs::path(r.path).filename().string(), c.expected) << c.what;
        EXPECT_EQ(Slurp(folder / c.expected), "new") << c.what;
        for (const std::string& name : c.present)
            EXPECT_EQ(Slurp(folder / name), "older") << c.what << ": " << name << " was touched";
    }
}

TEST_F(NoteFileTest, ALinkAtTheNextNameIsPassedNotFollowed) {
    // A dangling link at _1 still counts as taken. Since elsewhere.txt is never created, the save
    // did not write through the link.
    fs::create_symlink(m_dir / "elsewhere.txt", Notes() / "TN20261214_1.txt");
    NoteSaveResult r = SaveNote(Notes().string(), kDate, "text");
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(fs::path(r.path).filename().string(), "TN20261214_2.txt");
    EXPECT_FALSE(fs::exists(m_dir / "elsewhere.txt"));
}

TEST_F(NoteFileTest, BytesAreTheTypedTextWithCrLfBetweenLines) {
    struct Case {
        const char* what;
        std::string typed;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"two lines, no final line end", "first line\nsecond line", "first line\r\nsecond line"},
        {"a typed final line end stays one", "last\n", "last\r\n"},
        {"empty lines between", "a\n\nb", "a\r\n\r\nb"},
        {"non-ASCII text as UTF-8", "caf\xC3\xA9 \xE2\x82\xAC 5\n\xE6\x97\xA5\xE6\x9C\xAC",
         "caf\xC3\xA9 \xE2\x82\xAC 5\r\n\xE6\x97\xA5\xE6\x9C\xAC"},
        {"no NUL ever", std::string("a\0b", 3), "ab"},
    };
    for (const Case& c : cases) {
        // All cases save into the same folder, so the numbers keep rising. The file is read
        // through the returned path.
        NoteSaveResult r = SaveNote(Notes().string(), kDate, NoteFileBytes(c.typed));
        ASSERT_EQ(r.error, 0) << c.what;
        EXPECT_EQ(Slurp(r.path), c.stored) << c.what;
    }
}

// Each process saves many notes, so that the processes keep choosing the same
// number at the same moment; every note must still land whole in a file of
// its own.
TEST_F(NoteFileTest, ProcessesSavingAtOnceMakeDistinctIntactFiles) {
    // Six processes with 25 notes each make 150 notes competing for the same numbers.
    constexpr int kProcesses = 6;
    constexpr int kNotesEach = 25;
    const std::string folder = Notes().string();
    int failed = RunInChildProcesses(kProcesses, [&](int index) {
        for (int i = 0; i < kNotesEach; ++i) {
            std::string text = "note " + std::to_string(index) + "." + std::to_string(i);
            if (SaveNote(folder, kDate, NoteFileBytes(text + "\nsecond line")).error != 0) return 1;
        }
        return 0;
    });
    ASSERT_EQ(failed, 0);
    std::set<std::string> texts;
    for (const std::string& name : Names(Notes())) texts.insert(Slurp(Notes() / name));
    EXPECT_EQ(Names(Notes()).size(), static_cast<std::size_t>(kProcesses * kNotesEach));
    for (int index = 0; index < kProcesses; ++index)
        for (int i = 0; i < kNotesEach; ++i) {
            std::string text = "note " + std::to_string(index) + "." + std::to_string(i);
            // Each text appears exactly once and whole, with its second line intact.
            EXPECT_EQ(texts.count(text + "\r\nsecond line"), 1u) << text << " is lost or damaged";
        }
}

TEST_F(NoteFileTest, AFailedSaveTellsWhyAndLeavesNoFile) {
    std::ofstream(m_dir / "plainfile") << "not a folder";
    struct Case {
        const char* what;
        std::string folder;
        int injectedWriteError;
        int expected;
    };
    // A missing folder fails at the listing with ENOENT, and a plain file fails with ENOTDIR. The
    // injected ENOSPC fails the write after the file was made.
    const std::vector<Case> cases = {
        {"missing folder", (m_dir / "missing").string(), 0, ENOENT},
        {"folder that is a file", (m_dir / "plainfile").string(), 0, ENOTDIR},
        {"failed write", Notes().string(), ENOSPC, ENOSPC},
    };
    for (const Case& c : cases) {
        os::FailNextWriteFile(c.injectedWriteError);
        NoteSaveResult r = SaveNote(c.folder, kDate, "text");
        os::FailNextWriteFile(0);
        EXPECT_EQ(r.error, c.expected) << c.what;
        EXPECT_TRUE(r.path.empty()) << c.what;
        EXPECT_TRUE(Names(Notes()).empty()) << c.what << ": a partial note is left";
        const std::string fixed =
            "Arrrgh - I can't save the file - this should never happen- ARRRGGGHH!!\n";
        std::string message = NoteSaveFailureMessage(r.error, c.folder);
        ASSERT_EQ(message.substr(0, fixed.size()), fixed) << c.what;
        // After the fixed line come the errno text, a blank line and the folder.
        EXPECT_EQ(message.substr(fixed.size()), ErrnoText(r.error) + "\n\nThe notes folder: " + c.folder)
            << c.what;
    }
    EXPECT_EQ(Slurp(m_dir / "plainfile"), "not a folder");
}

// A note taker killed while it writes its note (after the file was made)
// leaves no note at all, and the next save works as if it had never run.
TEST_F(NoteFileTest, ANoteTakerKilledWhileSavingLeavesNoNote) {
    const std::string folder = Notes().string();
    EXPECT_EQ(RunInChildProcesses(1, [&](int) {
                  // The hook ends the child with status 0 at its first write, which counts as
                  // success. Returning 1 marks a run where the write was never reached.
                  os::SetWriteHook([](int) { ::_exit(0); });
                  SaveNote(folder, kDate, "lost");
                  return 1;  // the write was never reached
              }),
              0);
    EXPECT_TRUE(Names(Notes()).empty() ||
                (Names(Notes()).size() == 1 && Names(Notes()).begin()->rfind(".TovrinNote.", 0) == 0))
        << "only a hidden stand-in, never a note";
    NoteSaveResult r = SaveNote(folder, kDate, "kept");
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(Names(Notes()), std::set<std::string>{"TN20261214_1.txt"});
    EXPECT_EQ(Slurp(r.path), "kept");
}

TEST_F(NoteFileTest, NotesFolderComesFromTheSettingMadeAbsolute) {
    struct Case {
        const char* what;
        const char* value;  // nullptr: not set
        std::string expected;
    };
    const std::string here = fs::current_path().string();
    const std::vector<Case> cases = {
        {"not set", nullptr, here},
        {"the designed dot", ".", here},
        {"relative", "notes/mine", here + "/notes/mine"},
        {"absolute, trailing slash kept", "/srv/notes/", "/srv/notes/"},
    };
    for (const Case& c : cases) {
        // Removing the file before each case makes the "not set" case read the default ".".
        fs::remove(m_dir / "TOVRIN_USER_SETTINGS.reg");
        if (c.value) {
            ASSERT_TRUE(RegWriteString(RegRoot::CurrentUser, "TovrinNote", "Folder", c.value));
        }
        EXPECT_EQ(ReadNotesFolder(), c.expected) << c.what;
    }
    // A folder that already ends in '/' gets no second slash.
    EXPECT_EQ(NotesFolderFromSetting("n", "/"), "/n");
}

// A settings file too large to read loses the folder setting: the user is
// told which file was ignored, why, and where the note goes instead.
TEST_F(NoteFileTest, AnIgnoredSettingsFileIsToldWithTheFolderUsed) {
    // With no settings problems the warning is empty.
    EXPECT_EQ(SettingsWarning("/any"), "");
    const fs::path user = m_dir / "TOVRIN_USER_SETTINGS.reg";
    ASSERT_TRUE(RegWriteString(RegRoot::CurrentUser, "TovrinNote", "Folder", Notes().c_str()));
    // Growing the file past kMaxSettingsFile makes it ignored, so the folder falls back to the
    // current folder.
    fs::resize_file(user, kMaxSettingsFile + 1);
    const std::string folder = ReadNotesFolder();
    EXPECT_EQ(folder, fs::current_path().string());
    const std::string warning = SettingsWarning(folder);
    EXPECT_EQ(warning.rfind("The settings file " + user.string() + " is ignored, since it is larger than", 0), 0u)
        << warning;
    EXPECT_NE(warning.find("\n\nThe note is saved in " + folder + "."), std::string::npos) << warning;
}

}  // namespace
