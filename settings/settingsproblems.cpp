/*
 * Builds one message per unusable settings file, prints it to standard error and queues it for
 * TakeSettingsProblems, which hands over and empties the queue. g_lock guards both the set of
 * paths already told and the queue.
 */
#include "settingsproblems.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "os/errtext.h"

namespace {

std::mutex g_lock;
std::set<std::string> g_told;
std::vector<std::string> g_pending;

}  // namespace

void ReportSettingsProblem(const std::string& path, int err) {
    std::string why;
    if (err == 0)
        why = "it is larger than " + std::to_string(kMaxSettingsFile >> 20) +
              " MiB, far larger than any settings file";
    else if (err == EINVAL)  // what the reader gives for a folder, a pipe or a device
        why = "it is not a file";
    else
        why = "it cannot be read: " + ErrnoText(err);
    const std::string text = "The settings file " + path + " is ignored, since " + why +
                             ".\nIts settings read as their defaults, and no setting is saved into it.";
    std::lock_guard<std::mutex> lock(g_lock);
    // A path told before returns here, neither printed nor queued again.
    if (!g_told.insert(path).second) return;
    g_pending.push_back(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

std::vector<std::string> TakeSettingsProblems() {
    std::lock_guard<std::mutex> lock(g_lock);
    // The queue is returned and left empty, so each text is handed over once.
    return std::exchange(g_pending, {});
}
