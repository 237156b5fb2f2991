/*
 * Checks the OS file layer against real processes and files. Each test gets a fresh folder named
 * after the test and the process id, holding a four-byte file "held". Two tests start a child
 * through Start to show that descriptors and locks do not cross exec; the others call os::OpenFile
 * or CFile directly for lock refusal, FIFO opening and exclusive creation.
 */
#include "os/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/file.h"

namespace fs = std::filesystem;

namespace {

class OsFileTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(testing::TempDir()) /
                (std::string("tovrin_osfile_") + info->name() + "_" + std::to_string(::getpid()));
        // Removing first clears anything left by an earlier run with the same pid.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = (m_dir / "held").string();
        std::ofstream(m_path) << "data";
    }
    void TearDown() override {
        // A child that is still running, as the sleeping one is, is killed and reaped so it leaves
        // no process behind.
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        fs::remove_all(m_dir);
    }

    // Starts argv as a child and returns once it has replaced itself by the
    // program (until then the forked copy still holds every descriptor). Its
    // standard output goes to *out when given.
    pid_t Start(const char* const argv[], int* out = nullptr) {
        int pipeFd[2] = {-1, -1};
        int execFd[2] = {-1, -1};
        if (out) {
            EXPECT_EQ(::pipe2(pipeFd, O_CLOEXEC), 0);
        }
        // execFd is the exec barrier: its write end is close-on-exec and never written, so the
        // parent's read returns end-of-file once the child has exec'd or exited.
        EXPECT_EQ(::pipe2(execFd, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            // dup2 gives descriptor 1 without close-on-exec, so standard output survives the exec
            // while pipeFd itself does not.
            if (out) ::dup2(pipeFd[1], 1);
            ::execv(argv[0], const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::close(execFd[1]);
        char c;
        // This read can reach end-of-file only because the parent closed its own write end first;
        // it returns 0, never data.
        while (::read(execFd[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::close(execFd[0]);
        if (out) {
            ::close(pipeFd[1]);
            *out = pipeFd[0];
        }
        return pid;
    }

    fs::path m_dir;
    std::string m_path;
    pid_t m_child = -1;
};

TEST_F(OsFileTest, ChildHoldsNoDescriptorOfOurs) {
    CFile reader(m_path, CFile::modeRead | CFile::shareDenyWrite);
    CFile writer((m_dir / "other").string(),
                 CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    const char* const argv[] = {"/bin/sh", "-c", "ls -l /proc/self/fd/", nullptr};
    int out = -1;
    pid_t pid = Start(argv, &out);
    ASSERT_GT(pid, 0);
    std::string listing;
    char buf[4096];
    for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;) listing.append(buf, n);
    ::close(out);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << listing;
    // A line naming /proc shows the listing really ran; no line naming the test folder shows that
    // no file of ours crossed the exec.
    EXPECT_NE(listing.find("/proc/"), std::string::npos) << "the listing ran: " << listing;
    EXPECT_EQ(listing.find(m_dir.string()), std::string::npos) << listing;
}

TEST_F(OsFileTest, ChildHoldsNoLockAfterWeClose) {
    {
        CFile reader(m_path, CFile::modeRead | CFile::shareDenyWrite);
        const char* const argv[] = {"/bin/sleep", "60", nullptr};
        // Kept in m_child so TearDown kills the sleeper.
        m_child = Start(argv);
        ASSERT_GT(m_child, 0);
    }
    // Were the descriptor inherited, the sleeping child would keep the shared
    // lock and this writer would be refused.
    CFile writer;
    CFileException error(CFileException::none, 0, "");
    EXPECT_TRUE(writer.Open(m_path, CFile::modeReadWrite | CFile::shareExclusive, &error))
        << "cause " << error.m_cause;
}

TEST_F(OsFileTest, LockIsRefusedNotAwaited) {
    int held = -1, second = -1;
    os::FileOpenOptions exclusive;
    exclusive.access = os::FileAccess::readWrite;
    exclusive.lock = os::FileLock::exclusive;
    ASSERT_EQ(os::OpenFile(m_path, exclusive, &held), 0);
    // FD_CLOEXEC on the returned descriptor is what keeps it out of a started program.
    EXPECT_NE(::fcntl(held, F_GETFD) & FD_CLOEXEC, 0);
    os::FileOpenOptions shared;
    shared.lock = os::FileLock::shared;
    // The shared request fails at once with EWOULDBLOCK and leaves the output at -1.
    EXPECT_EQ(os::OpenFile(m_path, shared, &second), EWOULDBLOCK);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(os::CloseFile(held), 0);
    ASSERT_EQ(os::OpenFile(m_path, shared, &second), 0);
    EXPECT_EQ(os::CloseFile(second), 0);
}

TEST_F(OsFileTest, FifoOpensWithoutWaitingForAWriter) {
    const std::string fifo = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CFile f(fifo, CFile::modeRead | CFile::shareDenyNone);
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0u) << "no writer: the end at once";
}

// A new file is never one that exists, nor what a link at its name leads to.
TEST_F(OsFileTest, CreateNewRefusesEveryTakenName) {
    const std::string fresh = (m_dir / "fresh").string();
    const std::string link = (m_dir / "link").string();
    const std::string target = (m_dir / "target").string();
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    os::FileOpenOptions options;
    options.access = os::FileAccess::write;
    options.createNew = true;
    int fd = -1;
    ASSERT_EQ(os::OpenFile(fresh, options, &fd), 0);
    EXPECT_EQ(os::CloseFile(fd), 0);
    EXPECT_EQ(os::OpenFile(fresh, options, &fd), EEXIST) << "a file made a moment ago";
    EXPECT_EQ(os::OpenFile(m_path, options, &fd), EEXIST) << "an older file";
    // The link is refused as the name it is, and the check below shows that no target was created
    // through it.
    EXPECT_EQ(os::OpenFile(link, options, &fd), EEXIST) << "a dangling link";
    EXPECT_FALSE(fs::exists(target)) << "the link was followed";
}

}  // namespace
