/*
 * Tests reading the preferences' defaults, applying them at OK, the chosen temporary folder, and
 * relative index folders; a last test checks the About box counters. The fixture points
 * XDG_CACHE_HOME under m_base, which makes the default private temporary folder
 * m_base/cache/tovrin/tmp/. It also saves and restores the current folder, because tests change
 * it. RecordingTarget turns each live update into a short text, so the order of the calls can be
 * compared as a list.
 */
#include "preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "aboutinfo.h"
#include "index/fileindex.h"
#include "registry.h"
#include "worker/workertestenv.h"

namespace {

namespace fs = std::filesystem;

// Records the calls as "tab N", "wrap N" and "near N", in the order they arrive.
class RecordingTarget : public CPreferencesTarget {
public:
    void SetTabWidth(int width) override { m_calls.push_back("tab " + std::to_string(width)); }
    void SetWordWrap(int column) override { m_calls.push_back("wrap " + std::to_string(column)); }
    void SetNearCount(int near) override { m_calls.push_back("near " + std::to_string(near)); }
    std::vector<std::string> m_calls;
};

class PreferencesTest : public WorkerTestEnv {
protected:
    void SetUp() override {
        WorkerTestEnv::SetUp();
        // The last argument 1 overwrites any value already in the environment, so the default
        // temporary folder always lands under this test's base.
        setenv("XDG_CACHE_HOME", (m_base / "cache").c_str(), 1);
        m_oldCwd = fs::current_path();
    }
    // Restores the current folder first, so that later tests do not run inside folders made here.
    void TearDown() override {
        fs::current_path(m_oldCwd);
        WorkerTestEnv::TearDown();
    }
    // The fallbacks "(none)" and 12345 tell a missing value apart from a stored one.
    static std::string User(const char* section, const char* value) {
        return RegReadString(RegRoot::CurrentUser, section, value, "(none)");
    }
    static std::uint32_t UserNumber(const char* section, const char* value) {
        return RegReadDword(RegRoot::CurrentUser, section, value, 12345);
    }
    fs::path m_oldCwd;
};

// A fresh profile reads tab 4, wrap 80, outline on, 16 recent files and a buffer of 1000000; near
// is whatever the caller passes.
TEST_F(PreferencesTest, DefaultsReadAndEveryValueWrittenAgainAtOk) {
    m_app.SetIndexPath("/srv/indexes");
    const CPreferences p = ReadPreferences(m_app, 8);
    EXPECT_EQ(p.m_strEditor, "");
    EXPECT_EQ(p.m_strTempZipPath, "");
    EXPECT_EQ(p.m_nNear, 8);
    EXPECT_EQ(p.m_nTabWidth, 4);
    EXPECT_EQ(p.m_nWordWrap, 80);
    EXPECT_EQ(p.m_strIndexFolder, "/srv/indexes");
    EXPECT_TRUE(p.m_bStartOutline);
    EXPECT_EQ(p.m_nFileHistory, 16u);
    EXPECT_EQ(p.m_nMaxBuffer, 1000000);

    RecordingTarget target;
    // An empty choice resolves to the default private folder, which ends in '/'.
    ApplyPreferences(p, TempFolderFor(p.m_strTempZipPath), m_app, &target);
    // The live updates must come in this exact order.
    EXPECT_EQ(target.m_calls, (std::vector<std::string>{"tab 4", "wrap 80", "near 8"}));
    EXPECT_EQ(m_app.GetTempDir(), (m_base / "cache" / "tovrin" / "tmp").string() + "/");
    EXPECT_EQ(User("options", "IndexPath"), "/srv/indexes");
    EXPECT_EQ(User("options", "editor"), "");
    EXPECT_EQ(UserNumber("Contents View", "TabWidth"), 4u);
    EXPECT_EQ(UserNumber("Contents View", "WordWrap"), 80u);
    EXPECT_EQ(UserNumber("Contents View", "Outline"), 1u);
    EXPECT_EQ(UserNumber("Contents View", "MaxBuffer"), 1000000u);
    EXPECT_EQ(UserNumber("options", "Recent File Count"), 16u);
    // Only the current-user root may hold the temporary folder.
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, "Zip Options", "TempDir", "(none)"), "(none)")
        << "nothing machine-wide";

    // What was written reads back the same, a negative buffer included.
    CPreferences q = p;
    // A negative buffer, a recent-file count of zero and outline off are edge values that must
    // survive a write and a read.
    q.m_nMaxBuffer = -5;
    q.m_nFileHistory = 0;
    q.m_bStartOutline = false;
    // A null target makes ApplyPreferences write near itself.
    ApplyPreferences(q, m_app.GetTempDir(), m_app, nullptr);
    const CPreferences r = ReadPreferences(m_app, 8);
    EXPECT_EQ(r.m_nMaxBuffer, -5);
    EXPECT_EQ(r.m_nFileHistory, 0u);
    EXPECT_FALSE(r.m_bStartOutline);
    EXPECT_EQ(UserNumber("options", "near"), 8u) << "without a document the setting is written";
}

// A chosen folder gets a sub-folder named tovrin- plus the effective user id. The chosen path is
// stored exactly as given.
TEST_F(PreferencesTest, ChosenTempFolderGetsAPrivateSubfolderAndKeepsSlashes) {
    const fs::path chosen = m_base / "mine";
    fs::create_directories(chosen / "keep");  // the user's own empty folder
    CPreferences p = ReadPreferences(m_app, 8);
    p.m_strTempZipPath = chosen.string();
    const std::string folder = TempFolderFor(p.m_strTempZipPath);
    EXPECT_EQ(folder, (chosen / ("tovrin-" + std::to_string(geteuid()))).string() + "/");
    ApplyPreferences(p, folder, m_app, nullptr);
    EXPECT_EQ(m_app.GetTempDir(), folder);
    EXPECT_EQ(User("Zip Options", "TempDir"), chosen.string()) << "no '\\' anywhere";

    // Cleaning the temporary folder removes the nested folders made inside the private sub-folder,
    // but not the user's "keep" folder next to it.
    fs::create_directories(folder + "x/y");
    EXPECT_TRUE(m_app.CleanTempDir());
    EXPECT_TRUE(fs::exists(chosen / "keep")) << "the user's folders are never swept";
    EXPECT_EQ(TempFolderFromSettings(), folder) << "the next start uses it again";

    // A folder that cannot be used is refused; the next start falls back.
    std::ofstream(m_base / "afile") << "x";
    // A regular file cannot serve as a folder, so TempFolderFor throws; once that file is stored
    // as the choice, start-up falls back to the default.
    EXPECT_THROW(TempFolderFor((m_base / "afile").string()), CFileException);
    RegWriteString(RegRoot::CurrentUser, "Zip Options", "TempDir", (m_base / "afile").string());
    EXPECT_EQ(TempFolderFromSettings(), (m_base / "cache" / "tovrin" / "tmp").string() + "/");
}

// "idx" is resolved against m_base/work and stored absolute.
TEST_F(PreferencesTest, RelativeIndexFolderIsStoredAbsoluteOnce) {
    fs::create_directories(m_base / "work");
    fs::current_path(m_base / "work");
    CPreferences p = ReadPreferences(m_app, 8);
    p.m_strIndexFolder = "idx";
    ApplyPreferences(p, TempFolderFor(""), m_app, nullptr);
    const std::string absolute = (m_base / "work" / "idx").string();
    EXPECT_EQ(m_app.GetIndexPath(), absolute);
    EXPECT_EQ(User("options", "IndexPath"), absolute);

    // Saving from inside it and applying again does not sink deeper.
    fs::create_directories(absolute);
    fs::current_path(absolute);
    // The stored path is already absolute, so running from inside it does not give idx/idx.
    ApplyPreferences(ReadPreferences(m_app, 8), TempFolderFor(""), m_app, nullptr);
    EXPECT_EQ(User("options", "IndexPath"), absolute);
    EXPECT_EQ(AbsoluteFolder(""), "");
    // The trailing '/' is dropped after normalising.
    EXPECT_EQ(AbsoluteFolder("../x/"), (m_base / "work" / "x").string());
}

// With no index, the counters are empty; a never-built index shows "0" for each. Counts above the
// int range print as unsigned, for example 3000000000 and 4294967295.
TEST(AboutInfo, CountersUnsignedAndEmptyWithoutIndex) {
    const CAboutInfo none = ReadAboutInfo(nullptr);
    EXPECT_EQ(none.m_strVersion, "2.10b10");
    EXPECT_EQ(none.m_strBytes, "");
    CFileIndex index;
    const CAboutInfo fresh = ReadAboutInfo(&index);
    EXPECT_EQ(fresh.m_strBytes + fresh.m_strFiles + fresh.m_strWords, "000") << "never built";
    index.m_nBytes = 3000000000u;
    index.m_nFiles = 7;
    index.m_nWords = 4294967295u;
    const CAboutInfo big = ReadAboutInfo(&index);
    EXPECT_EQ(big.m_strBytes, "3000000000");
    EXPECT_EQ(big.m_strFiles, "7");
    EXPECT_EQ(big.m_strWords, "4294967295");
}

}  // namespace
