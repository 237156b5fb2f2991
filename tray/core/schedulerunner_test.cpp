/*
 * Drives the runner with a test clock and a launcher that records argument vectors. It checks that
 * ties start in schedule order, that update probes skip held, missing or unnamed indexes, that a
 * failed launch reports errno while the schedule goes on, that a stopped runner starts nothing,
 * and how program paths are chosen. Each test points both settings files into its own temporary
 * folder.
 */
#include "schedulerunner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/file.h"
#include "host/testfolder.h"
#include "os/launch.h"
#include "registry.h"
#include "suiteprograms.h"
#include "traytestsupport.h"

namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

// update true makes the runner probe the index and pass -u. false passes -b without a probe.
CSchedule Daily(std::string index, bool update, DATE start = TimeAlone(3, 0)) {
    CSchedule e;
    e.m_strIndex = std::move(index);
    e.m_start = start;
    e.m_nInterval = 1;
    e.m_nUnit = 1;
    e.m_bJustUpdate = update;
    return e;
}

// A temporary settings file naming the folder of the suite, a launcher that
// records instead of starting, and a clock the test moves.
class ScheduleRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseBerlinTime();
        m_folder = MakeTestFolder("schedulerunner_");
        ::setenv("TOVRIN_USER_SETTINGS", (m_folder / "user.reg").c_str(), 1);
        ::setenv("TOVRIN_MACHINE_SETTINGS", (m_folder / "machine.reg").c_str(), 1);
        fs::create_directories(m_folder / "suite");
        fs::create_directories(m_folder / "own");
        ASSERT_TRUE(RegWriteString(RegRoot::CurrentUser, "Settings", "Path",
                                   (m_folder / "suite").string()));
        // The stub records each argv and returns m_launchError as the launch result, so a test
        // chooses between success and an errno.
        os::SetLauncherForTests([this](const Argv& argv, const std::string&) {
            m_started.push_back(argv);
            return m_launchError;
        });
        m_now = Moment(2026, 5, 4, 15, 0) * 1000;
    }
    void TearDown() override {
        os::SetLauncherForTests({});
        fs::remove_all(m_folder);
    }
    std::string Index(const std::string& name) {
        const fs::path p = m_folder / name;
        std::ofstream(p) << "index";
        return p.string();
    }
    std::string Program() const { return (m_folder / "suite" / "Tovrin").string(); }

    fs::path m_folder;
    std::vector<Argv> m_started;
    int m_launchError = 0;
    std::int64_t m_now = 0;
    // The clock reads m_now, so assigning m_now moves time. The own folder is empty, so programs
    // come from the settings path.
    CScheduleRunner m_runner{[this] { return m_now; }, ""};
};

TEST_F(ScheduleRunnerTest, EveryEntryOfATieStartsInScheduleOrder) {
    // Spaces and quotes in the name show that the index path reaches the launcher as one unchanged
    // argument.
    const std::string a = Index("a b \"quoted\" 'x'.Tov");
    const std::string b = Index("b.Tov");
    m_runner.SetSchedule({Daily(a, true), Daily(b, false), Daily(b, true)}, true);
    // Armed at 15:00, the first run is twelve hours off, so the wait is the 60000 ms cap.
    ASSERT_EQ(m_runner.WaitMilliseconds(), CSchedulePlan::kMaxWaitMilliseconds);
    EXPECT_TRUE(m_runner.Wake().empty());

    // Five milliseconds past 03:00 floors to the 03:00 second, which is the deadline itself.
    m_now = Moment(2026, 5, 5, 3, 0) * 1000 + 5;
    const std::vector<ScheduledStart> starts = m_runner.Wake();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(m_started, (std::vector<Argv>{{Program(), "-2", "-u", a},
                                            {Program(), "-2", "-b", b},
                                            {Program(), "-2", "-u", b}}));
    EXPECT_TRUE(m_runner.Wake().empty()) << "a run is started once";
    EXPECT_EQ(m_runner.Plan().Deadline(), Moment(2026, 5, 6, 3, 0));
}

TEST_F(ScheduleRunnerTest, UpdatesOfIndexesInUseAreSkippedEachOnItsOwn) {
    const std::string held = Index("held.Tov");
    const std::string free = Index("free.Tov");
    const std::string missing = (m_folder / "missing.Tov").string();
    // Opened for reading with writes denied, held makes the exclusive write probe fail.
    CFile reader(held, CFile::modeRead | CFile::shareDenyWrite);  // as an open main program
    m_runner.SetSchedule({Daily(held, true), Daily(missing, true), Daily("", true),
                          Daily(free, true), Daily(held, false)},
                         true);
    m_now = Moment(2026, 5, 5, 3, 0) * 1000;
    const std::vector<ScheduledStart> starts = m_runner.Wake();
    ASSERT_EQ(starts.size(), 5u);
    using O = ScheduledStart::Outcome;
    // Updates of held, of a missing file and of an empty path are skipped one by one, while the
    // free update and the build of held still start.
    EXPECT_EQ(starts[0].outcome, O::skipped);
    EXPECT_EQ(starts[1].outcome, O::skipped);
    EXPECT_EQ(starts[2].outcome, O::skipped);
    EXPECT_EQ(starts[3].outcome, O::started);
    EXPECT_EQ(starts[4].outcome, O::started) << "builds start unchecked";
    EXPECT_EQ(m_started,
              (std::vector<Argv>{{Program(), "-2", "-u", free}, {Program(), "-2", "-b", held}}));
    EXPECT_EQ(m_runner.Plan().Deadline(), Moment(2026, 5, 6, 3, 0)) << "due again tomorrow";
}

TEST_F(ScheduleRunnerTest, FailedStartsReportTheErrnoAndTheScheduleGoesOn) {
    m_launchError = ENOENT;
    m_runner.SetSchedule({Daily("/x.Tov", false)}, true);
    m_now = Moment(2026, 5, 5, 3, 0) * 1000;
    const std::vector<ScheduledStart> starts = m_runner.Wake();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].outcome, ScheduledStart::Outcome::failed);
    EXPECT_EQ(starts[0].err, ENOENT);
    EXPECT_EQ(starts[0].argv.front(), Program());
    // The failed launch still leaves the entry armed for the next night.
    EXPECT_EQ(m_runner.Plan().Deadline(), Moment(2026, 5, 6, 3, 0));
}

TEST_F(ScheduleRunnerTest, StoppedOrUnarmedSchedulesStartNothing) {
    // With arm false the runner stays stopped, so there is neither a wait nor a start, even at the
    // run's time.
    m_runner.SetSchedule({Daily("/x.Tov", false)}, false);
    EXPECT_FALSE(m_runner.WaitMilliseconds());
    m_now = Moment(2026, 5, 5, 3, 0) * 1000;
    EXPECT_TRUE(m_runner.Wake().empty());

    m_now = Moment(2026, 5, 5, 2, 0) * 1000;
    // Rearmed at 02:00, the 03:00 run is an hour off, so a wait exists.
    m_runner.Rearm();
    EXPECT_TRUE(m_runner.WaitMilliseconds());
    m_runner.Stop();
    m_now = Moment(2026, 5, 5, 3, 0) * 1000;
    // Stop cleared the plan, so the Wake at 03:00 finds the runner stopped.
    EXPECT_TRUE(m_runner.Wake().empty());
    EXPECT_FALSE(m_runner.WaitMilliseconds());
    EXPECT_TRUE(m_started.empty());
}

TEST_F(ScheduleRunnerTest, ProgramsComeFromTheOwnFolderBeforeSettingsPath) {
    const std::string own = (m_folder / "own").string();
    struct Case {
        const char* name;
        const char* settingsPath;  // null: removed
        bool ownHasProgram;
        std::string expected;
    } cases[] = {
        {"Settings\\Path", "SUITE", false, Program()},
        {"Settings\\Path with a trailing slash", "SUITE/", false, Program()},
        {"the own folder wins", "SUITE", true, own + "/Tovrin"},
        {"neither: the name on PATH", "", false, "Tovrin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string setting = c.settingsPath;
        // A setting that begins with SUITE becomes the suite folder followed by the rest, so the
        // trailing-slash case keeps its slash.
        if (setting.rfind("SUITE", 0) == 0)
            setting = (m_folder / "suite").string() + setting.substr(5);
        ASSERT_TRUE(RegWriteString(RegRoot::CurrentUser, "Settings", "Path", setting));
        if (c.ownHasProgram)
            std::ofstream(m_folder / "own" / "Tovrin") << "#!/bin/sh\n";
        else
            fs::remove(m_folder / "own" / "Tovrin");
        EXPECT_EQ(SuiteProgramPath(kMainProgram, own), c.expected);
    }
    // A folder of that name is no program.
    ASSERT_TRUE(RegWriteString(RegRoot::CurrentUser, "Settings", "Path", "/suite"));
    // A directory with the note program's name fails the regular-file check, so the settings
    // folder is used. Join drops the trailing slash on own.
    fs::create_directories(m_folder / "own" / "TovrinNote");
    EXPECT_EQ(SuiteProgramPath(kNoteProgram, own + "/"), "/suite/TovrinNote");
}

}  // namespace
