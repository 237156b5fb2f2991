/*
 * Starts /bin/sh and missing programs through LaunchDetached and LaunchDetachedWatched: arguments
 * holding quotes, shell syntax and a raw high byte arrive unchanged in the given folder, failed
 * starts return their errno, a test launcher replaces the real one, and the watch tells a quick
 * failing exit or kill from a clean exit or a program still running.
 */
#include "os/launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <filesystem>

#include "host/testfolder.h"

namespace {

// Polls up to 500 times, 10 ms apart (about 5 s), because the detached program writes the file
// after LaunchDetached has returned; the "end\n" line marks a finished write, and an empty result
// means it never came.
std::string ReadWhenThere(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        if (s.str().find("end\n") != std::string::npos) return s.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(LaunchDetached, ArgumentsArriveLiterallyInTheGivenFolder) {
    std::filesystem::path base = MakeTestFolder("launch_");
    std::string dir = base.string() + "/";
    std::string out = dir + "out.txt";
    // If a shell ever expanded this argument, $(touch ...) would create the pwned file checked
    // below.
    std::string hostile = "a b\"c'$(touch " + dir + "pwned)`x`\n\xff";
    int rc = os::LaunchDetached(
        {"/bin/sh", "-c", "pwd > \"$0\"; printf '%s' \"$1\" >> \"$0\"; echo end >> \"$0\"", out,
         hostile},
        dir);
    ASSERT_EQ(rc, 0);
    std::string text = ReadWhenThere(out);
    std::string folder = base.string();
    char real[4096];
    // The child's pwd prints the resolved folder, so the expected text is built from realpath of
    // it.
    ASSERT_NE(realpath(folder.c_str(), real), nullptr);
    EXPECT_EQ(text, std::string(real) + "\n" + hostile + "end\n");
    EXPECT_NE(access((dir + "pwned").c_str(), F_OK), 0);
    std::filesystem::remove_all(base);
}

TEST(LaunchDetached, FailedStartsReportTheirErrno) {
    EXPECT_EQ(os::LaunchDetached({"/nonexistent/program"}), ENOENT);
    EXPECT_EQ(os::LaunchDetached({"no-such-program-on-path-xyz"}), ENOENT);
    EXPECT_EQ(os::LaunchDetached({}), EINVAL);
    EXPECT_EQ(os::LaunchDetached({"/bin/true"}, "/nonexistent/folder"), ENOENT);
}

TEST(LaunchDetached, TestsReplaceTheLauncher) {
    std::vector<std::string> seen;
    os::SetLauncherForTests([&](const std::vector<std::string>& argv, const std::string&) {
        seen = argv;
        return 0;
    });
    EXPECT_EQ(os::LaunchDetached({"/nonexistent/program", "x y"}), 0);
    os::SetLauncherForTests({});
    std::vector<std::string> expect = {"/nonexistent/program", "x y"};
    EXPECT_EQ(seen, expect);
    // With the empty launcher restored, the real lookup fails with ENOENT again.
    EXPECT_EQ(os::LaunchDetached({"/nonexistent/program"}), ENOENT);
}

// The watch tells a program that could not run from one that started.
TEST(LaunchDetachedWatched, AProgramThatEndsAtOnceWithAFailureIsReported) {
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        int error;
        int endedStatus;
    };
    const std::vector<Case> cases = {
        {"missing library (the loader's status)", {"/bin/sh", "-c", "exit 127"}, 0, 127},
        {"killed at once", {"/bin/sh", "-c", "kill -9 $$"}, 0, 128 + 9},
        {"handed its work on and ended well", {"/bin/sh", "-c", "exit 0"}, 0, 0},
        {"still running when the watch ends", {"/bin/sh", "-c", "sleep 3"}, 0, 0},
        {"not found", {"/nonexistent/program"}, ENOENT, 0},
        {"empty", {}, EINVAL, 0},
    };
    for (const Case& c : cases) {
        // 300 ms outlasts the quick exits but not sleep 3.
        os::LaunchOutcome outcome = os::LaunchDetachedWatched(c.argv, {}, 300);
        EXPECT_EQ(outcome.error, c.error) << c.what;
        EXPECT_EQ(outcome.endedStatus, c.endedStatus) << c.what;
    }
}

}  // namespace
