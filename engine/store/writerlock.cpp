/*
 * Keeps one exclusive flock on an index's commit marker per process and shares it among
 * CWriterLock objects. Take looks for a live Shared whose marker has the same device and inode and
 * joins it. Otherwise Take acquires the marker, calls SettleCommitMarker, records the file's
 * identity and registers a weak pointer. When the last owner lets go, ~Shared runs under g_mutex
 * and removes the marker only while it is empty.
 */
#include "store/writerlock.h"

#include <mutex>
#include <vector>

#include "os/file.h"
#include "os/lockfile.h"
#include "os/lockholder.h"
#include "store/savecommit.h"

struct CWriterLock::Shared {
    CLockFile lock;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    ~Shared() {
        // An empty marker is done with; one that still lists a save must stay.
        os::FileInfo info;
        if (lock.IsLocked() && os::GetFileInfo(lock.GetDescriptor(), &info) == 0 && info.size == 0)
            lock.RemoveAndRelease();
    }
};

namespace {

std::mutex g_mutex;
// Expired entries are erased only while Take scans the list.
std::vector<std::weak_ptr<void>> g_held;

}  // namespace

CWriterLock::CWriterLock() = default;

CWriterLock::~CWriterLock() { Release(); }

bool CWriterLock::Take(const std::string& path, int& err) {
    Release();
    const std::string marker = CommitMarkerPath(path);
    std::lock_guard<std::mutex> guard(g_mutex);
    os::FileInfo named;
    // Matching by device and inode rather than by path lets any path naming the same marker file
    // share the lock.
    if (os::GetPathInfo(marker, &named) == 0) {
        for (auto it = g_held.begin(); it != g_held.end();) {
            auto held = std::static_pointer_cast<Shared>(it->lock());
            if (!held) {
                it = g_held.erase(it);
                continue;
            }
            if (held->device == named.device && held->inode == named.inode) {
                m_shared = std::move(held);
                err = 0;
                return true;
            }
            ++it;
        }
    }
    auto shared = std::make_shared<Shared>();
    // On failure err keeps what TryAcquire set, and nothing is registered.
    if (!shared->lock.TryAcquire(marker, true, err)) return false;
    // A marker left whole by a killed save names the index as last saved.
    SettleCommitMarker(shared->lock, marker);
    os::FileInfo info;
    if (os::GetFileInfo(shared->lock.GetDescriptor(), &info) == 0) {
        shared->device = info.device;
        shared->inode = info.inode;
    }
    g_held.push_back(std::static_pointer_cast<void>(shared));
    m_shared = std::move(shared);
    err = 0;
    return true;
}

void CWriterLock::Release() {
    std::lock_guard<std::mutex> guard(g_mutex);
    m_shared.reset();
}

int CWriterLock::GetDescriptor() const { return m_shared ? m_shared->lock.GetDescriptor() : -1; }

std::string DescribeWriterLockHolder(const std::string& path) {
    const int pid = os::FindFlockHolder(CommitMarkerPath(path));
    // A pid of 0 means no holder was found.
    if (pid == 0) return {};
    const std::string command = os::ProcessCommandLine(pid);
    return "process " + std::to_string(pid) + (command.empty() ? "" : ": " + command);
}
