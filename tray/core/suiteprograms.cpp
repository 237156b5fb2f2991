/*
 * Resolves a suite program's path, builds a scheduled run's argument vector, and probes whether an
 * index opens for exclusive writing. The path is the own folder when a regular file lies there,
 * else the settings folder, else the bare name.
 */
#include "suiteprograms.h"

#include "base/file.h"
#include "os/file.h"
#include "registry.h"

namespace {

std::string Join(std::string folder, const std::string& name) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder == "/" ? folder + name : folder + "/" + name;
}

bool IsProgramFile(const std::string& path) {
    os::FileInfo info;
    return os::GetPathInfo(path, &info) == 0 && info.isRegular;
}

}  // namespace

std::string SuiteProgramPath(const std::string& name, const std::string& ownFolder) {
    if (!ownFolder.empty()) {
        const std::string own = Join(ownFolder, name);
        if (IsProgramFile(own)) return own;
    }
    const std::string folder = RegReadString(RegRoot::CurrentUser, "Settings", "Path", "");
    // Unlike the own folder, the settings folder is used without checking that the file exists.
    if (!folder.empty()) return Join(folder, name);
    return name;
}

std::vector<std::string> ScheduledRunArguments(const std::string& program, const CSchedule& entry) {
    return {program, "-2", entry.m_bJustUpdate ? "-u" : "-b", entry.m_strIndex};
}

bool IndexFreeForUpdate(const std::string& indexPath) {
    if (indexPath.empty()) return false;
    // Closed again by the destructor as soon as the lock was granted.
    CFile probe;
    return probe.Open(indexPath, CFile::modeWrite | CFile::shareExclusive);
}
