// The launcher on real read-only media: a disc folder with CDTovrin, its
// settings file, tovrin/ with the real main program and an index built here,
// mounted read-only (a read-only bind mount: tests run as root); "Search Now"
// must have the main program open the index from the media and write
// nothing there.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "contentscore.h"
#include "criteria/searchcriteria.h"
#include "host/headlessapp.h"
#include "host/testfolder.h"
#include "launchercore.h"
#include "query/hitmap.h"
#include "registry.h"
#include "store/filestorage.h"
#include "tovrindoc.h"
#include "zip/zipwriter.h"
#include "zipmemberlink.h"

namespace fs = std::filesystem;

namespace {

// What a folder holds, to tell afterwards that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string what = e.is_directory() ? "folder" : std::to_string(e.file_size());
        what += " " + std::to_string(e.last_write_time().time_since_epoch().count());
        entries[fs::relative(e.path(), root).string()] = what;
    }
    return entries;
}

// The processes running the program at exe.
// The main program runs as its window program, which the Tovrin started
// hands the start to.
constexpr char kRunningProgram[] = "TovrinWindow";

std::vector<int> ProcessesOf(const fs::path& exe) {
    std::vector<int> pids;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (fs::read_symlink(e.path() / "exe", ec) == exe) pids.push_back(std::stoi(name));
    }
    return pids;
}

bool HoldsOpen(int pid, const fs::path& file) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (fs::read_symlink(e.path(), ec) == file) return true;
    return false;
}

class DiscTest : public testing::Test {
protected:
    void SetUp() override {
        m_base = MakeTestFolder("tovrin_disc_");
        for (const char* var : {"TOVRIN_USER_SETTINGS", "TOVRIN_MACHINE_SETTINGS"})
            setenv(var, (m_base / (std::string(var) + ".reg")).c_str(), 1);
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            fs::create_directories(m_base / var);
            setenv(var, (m_base / var).c_str(), 1);
        }
        // The main program must not hand its command line to a copy that runs
        // in the user's session.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_source = m_base / "source";
        m_media = m_base / "media" / "MY DISC";
        fs::create_directories(m_media);
    }
    void TearDown() override {
        fs::current_path(m_home);
        for (const fs::path& program :
             {m_media / "tovrin" / kRunningProgram, m_source / "tovrin" / kRunningProgram,
              m_base / "elsewhere" / "MY DISC" / "tovrin" / kRunningProgram}) {
            for (int pid : ProcessesOf(program)) ::kill(pid, SIGKILL);
            for (int i = 0; i < 200 && !ProcessesOf(program).empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_mounted) Run("umount '" + m_media.string() + "' || umount -l '" + m_media.string() + "'");
        fs::remove_all(m_base);
    }

    // Search Now on the disc at media, then the process of its main program
    // that holds the disc's index (any of its processes when none opened it
    // in time, which fails the test; 0 when none runs).
    static int SearchNow(const CLauncherCore& core, const fs::path& media) {
        EXPECT_EQ(core.LaunchSearch(), "");
        const fs::path program = media / "tovrin" / kRunningProgram;
        const fs::path index = media / "indexes" / "Reports.Tov";
        int running = 0;
        for (int i = 0; i < 3000; ++i) {
            for (int pid : ProcessesOf(program)) {
                running = pid;
                if (HoldsOpen(pid, index)) return pid;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the main program did not open " << index;
        return running;
    }

    static int Run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

    // The disc as it would be burnt: the launcher, its settings, the main
    // program with its data, a read-me, and an index of the disc's documents
    // (by their absolute paths, or built from the disc's folder by relative
    // ones, with an archive among them).
    void MakeDisc(bool relativeRoots = false) {
        fs::create_directories(m_source / "tovrin");
        fs::create_directories(m_source / "indexes");
        fs::create_directories(m_source / "docs");
        fs::copy_file(CDTOVRIN_PROGRAM, m_source / "CDTovrin");
        fs::copy_file(TOVRIN_PROGRAM, m_source / "tovrin" / "Tovrin");
        fs::copy_file(TOVRIN_WINDOW_PROGRAM, m_source / "tovrin" / "TovrinWindow");
        // The libraries Tovrin loads from its own folder, as installed.
        fs::copy_file(TOVRIN_CORE_LIBRARY, m_source / "tovrin" / "libtovrin_core.so");
        fs::copy_file(TOVRIN_WINDOW_LIBRARY, m_source / "tovrin" / "libtovrinwindow.so");
        fs::copy_file(TOVRIN_DATA "/skip.txt", m_source / "tovrin" / "skip.txt");
        std::ofstream(m_source / "CDTovrin.ini", std::ios::binary)
            << "title=Annual Reports\r\nindex=Reports.Tov\r\ninitialindex=Reports.Tov\r\n";
        std::ofstream(m_source / "readme.txt") << "Insert the disc and press Search Now.\r\n";
        std::ofstream(m_source / "docs" / "2025.txt") << "turnover rose in the northern region";
        std::ofstream(m_source / "docs" / "2026.txt") << "turnover fell; the northern office closed";

        CHeadlessApp app;
        app.SetTempDir((m_base / "XDG_CACHE_HOME").string() + "/");
        app.SetProgramFolder((m_source / "tovrin").string());
        CTovrinDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        if (relativeRoots) {
            std::ofstream(m_source / "memo.txt") << "quarterly turnover unchanged";
            ASSERT_TRUE(AddFilesToZipArchive({(m_source / "memo.txt").string()},
                                             (m_source / "docs" / "memos.zip").string(), ""));
            fs::remove(m_source / "memo.txt");
            fs::current_path(m_source);
            doc.m_index.SetZip(1);
            doc.m_index.AddInclude("docs/*");
        } else {
            doc.m_index.AddInclude(((m_source / "docs").string() + "/*").c_str());
        }
        ASSERT_TRUE(doc.StartBuild());
        doc.WaitForWorker();
        fs::current_path(m_home);
        ASSERT_TRUE(doc.OnSaveDocument((m_source / "indexes" / "Reports.Tov").string()));
    }

    // A read-only view of the disc (or of where it was moved) at m_media;
    // false when this machine does not allow mounting.
    bool MountReadOnly() { return MountReadOnly(m_source); }
    bool MountReadOnly(const fs::path& disc) {
        const std::string from = "'" + disc.string() + "'", to = "'" + m_media.string() + "'";
        if (Run("mount --bind " + from + " " + to) != 0) return false;
        m_mounted = true;
        if (Run("mount -o remount,bind,ro " + to) != 0) return false;
        std::ofstream probe(m_media / "probe");
        return !probe.is_open();
    }

    fs::path m_base, m_source, m_media;
    const fs::path m_home = fs::current_path();
    bool m_mounted = false;
};

// Run from the disc as burnt (a write beside the index would show there)
// and from a read-only view of it (where any write would fail).
TEST_F(DiscTest, SearchNowOpensTheIndexFromTheMediaAndWritesNothingThere) {
    MakeDisc();
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only media" : "writable media");
        const fs::path media = readOnly ? m_media : m_source;
        if (readOnly && !MountReadOnly()) {
            GTEST_SKIP() << "this machine does not let the test mount a read-only view of the disc";
        }
        fs::remove(m_base / "TOVRIN_USER_SETTINGS.reg");
        fs::remove(m_base / "TOVRIN_MACHINE_SETTINGS.reg");
        const auto before = Snapshot(m_source);

        CLauncherCore core(media.string());
        ASSERT_TRUE(core.LoadIni());
        ASSERT_TRUE(core.IsFirstRun());
        // The main program holds the index it opened, from the media.
        const fs::path program = media / "tovrin" / kRunningProgram;
        const fs::path index = media / "indexes" / "Reports.Tov";
        ASSERT_NE(SearchNow(core, media), 0) << "the main program did not start or ended at once";
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Options", "IndexPath", "-"), (media / "indexes").string());
        EXPECT_EQ(RegReadString(RegRoot::CurrentUser, "Recent File List", "File1", "-"), index.string());
        EXPECT_FALSE(RegReadString(RegRoot::LocalMachine, "Settings", "Version", "").empty())
            << "the main program did not start with this test's settings";

        // The index on the media answers searches while the main program
        // holds it, opened as the main program's document opens it.
        {
            CHeadlessApp app;
            app.SetTempDir((m_base / "XDG_CACHE_HOME").string() + "/");
            app.SetProgramFolder((media / "tovrin").string());
            CTovrinDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(index.string()));
            EXPECT_TRUE(app.GetMessageTexts().empty());
            // Unchanged, so closing it offers no save over the media's index.
            EXPECT_FALSE(doc.IsModified());
            struct Query {
                const char* phrase;
                std::set<std::string> files;
            };
            for (const Query& q : {Query{"turnover", {"2025.txt", "2026.txt"}},
                                   Query{"northern ^ office", {"2025.txt"}}, Query{"profit", {}}}) {
                CHitMap hits;
                doc.m_index.Search(q.phrase, CSearchCriteria(), hits);
                std::set<std::string> files;
                for (const auto& [file, hit] : hits)
                    files.insert(fs::path(doc.m_index.m_pFiles->GetFullPath(file)).filename().string());
                EXPECT_EQ(files, q.files) << q.phrase;
            }
        }

        for (int pid : ProcessesOf(program)) ::kill(pid, SIGTERM);
        for (int i = 0; i < 500 && !ProcessesOf(program).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(Snapshot(m_source), before) << "something was written on the disc";
    }
}

// A disc whose index was built in its own folder with relative roots, then
// moved, as a disc is mounted elsewhere, and seen read-only: Search Now
// starts the main program in the disc's folder, from where the index finds
// its files, their hits and its archive members, and nothing is written.
TEST_F(DiscTest, AMovedDiscWithRelativeRootsFindsItsFilesWhereverItIsMounted) {
    MakeDisc(true);
    const fs::path moved = m_base / "elsewhere" / "MY DISC";
    fs::create_directories(moved.parent_path());
    fs::rename(m_source, moved);
    // Without mounting, the moved folder itself stands for the disc: that
    // nothing changed in it is checked all the same.
    const fs::path media = MountReadOnly(moved) ? m_media : moved;
    const auto before = Snapshot(moved);

    CLauncherCore core(media.string());
    ASSERT_TRUE(core.LoadIni());
    const fs::path program = media / "tovrin" / kRunningProgram;
    const fs::path index = media / "indexes" / "Reports.Tov";
    const int running = SearchNow(core, media);
    ASSERT_NE(running, 0) << "the main program did not start or ended at once";
    std::error_code ec;
    const fs::path folder = fs::read_symlink("/proc/" + std::to_string(running) + "/cwd", ec);
    EXPECT_EQ(folder, media);

    // Its first search, from its folder: every hit shows in the pane.
    fs::current_path(folder);
    {
        CHeadlessApp app;
        app.SetTempDir((m_base / "XDG_CACHE_HOME").string() + "/");
        app.SetProgramFolder((media / "tovrin").string());
        CTovrinDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(index.string()));
        CHitMap hits;
        doc.m_index.Search("turnover", CSearchCriteria(), hits);
        CZipMemberLink link(doc.m_index);
        CContentsCore pane;
        pane.SetArchiveLink(&link);
        std::set<std::string> files;
        for (const auto& [file, hit] : hits) {
            const std::string path = doc.m_index.m_pFiles->GetFullPath(file);
            files.insert(path);
            EXPECT_TRUE(pane.LoadFile(path, false, 0)) << path;
            EXPECT_NE(pane.GetTextView().find("turnover"), std::string::npos) << path;
        }
        EXPECT_EQ(files, (std::set<std::string>{"docs/2025.txt", "docs/2026.txt",
                                                "docs/memos.zip/memo.txt"}));
    }
    fs::current_path(m_home);

    for (int pid : ProcessesOf(program)) ::kill(pid, SIGTERM);
    for (int i = 0; i < 500 && !ProcessesOf(program).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Snapshot(moved), before) << "something was written on the disc";
}

}  // namespace
