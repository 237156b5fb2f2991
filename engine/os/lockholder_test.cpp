#include "os/lockholder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LockHolderTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::path(testing::TempDir()) / ("lockholder_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override {
        for (int fd : m_fds) ::close(fd);
        fs::remove_all(m_root);
    }
    int Locked(const std::string& name) {
        const int fd = ::open((m_root / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        m_fds.push_back(fd);
        return fd;
    }
    fs::path m_root;
    std::vector<int> m_fds;
};

}  // namespace

// The list of locks is long and changes all the time on a busy system (the
// test suite's own runs): the holder of a held lock is still found every
// time, and a lock let go has none.
TEST_F(LockHolderTest, AHeldLockIsFoundWhileOthersComeAndGo) {
    // Enough held locks that the list takes many pages: some of them stand
    // where a page ends, whatever the others do.
    std::vector<std::string> held;
    for (int i = 0; i < 300; ++i) {
        held.push_back((m_root / ("held" + std::to_string(i))).string());
        Locked("held" + std::to_string(i));
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> churn;
    for (int t = 0; t < 4; ++t)
        churn.emplace_back([&, t] {
            std::vector<int> fds;
            for (int i = 0; i < 40; ++i)
                fds.push_back(::open((m_root / ("churn" + std::to_string(t) + "_" + std::to_string(i))).c_str(),
                                     O_RDWR | O_CREAT | O_CLOEXEC, 0600));
            while (!stop.load()) {
                for (int fd : fds) ::flock(fd, LOCK_EX | LOCK_NB);
                for (int fd : fds) ::flock(fd, LOCK_UN);
            }
            for (int fd : fds) ::close(fd);
        });
    int missed = 0;
    for (int round = 0; round < 3; ++round)
        for (const std::string& path : held)
            if (os::FindFlockHolder(path) != ::getpid()) ++missed;
    stop.store(true);
    for (std::thread& t : churn) t.join();
    EXPECT_EQ(missed, 0);

    const int free = ::open((m_root / "free").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(free, 0);
    EXPECT_EQ(os::FindFlockHolder((m_root / "free").string()), 0);
    ::close(free);
    EXPECT_EQ(os::FindFlockHolder((m_root / "missing").string()), 0);
}
