/*
 * Decides which files back each settings root and reads or writes one value in them.
 * SettingsFilesFor takes a path from an environment variable, else builds one from the XDG
 * folders; for the machine root, MachineSettingsFiles then chooses between the system file and a
 * per-user overlay. ReadSettingsValue walks the read list in order, and WriteSettingsValue creates
 * the folder, takes the sibling lock, sweeps dead temporaries, re-reads, sets one value and
 * replaces the file. Every read goes through ReadSettingsFile, so any file that cannot be used is
 * reported. The only shared state is the set of paths already swept.
 */
#include "settingsfiles.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "os/lockfile.h"
#include "os/readfile.h"
#include "os/replacefile.h"
#include "os/xdg.h"
#include "settingsproblems.h"

namespace {

// A write killed before its rename leaves its temporary sibling; the first
// write of each file in a program removes those whose writer is gone.
void SweepOnce(const std::string& path) {
    // The mutex and the set live for the whole process, so each path is swept at most once however
    // many threads write.
    static std::mutex mutex;
    static std::set<std::string> swept;
    std::lock_guard<std::mutex> guard(mutex);
    // insert gives false for a path seen before, so only the first call for a path sweeps.
    // WriteSettingsValue calls this only after it has acquired the file's lock.
    if (swept.insert(path).second) RemoveDeadSiblings(path);
}

std::string FromVariable(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to "" both give "", and callers treat both as not set.
    return value ? value : "";
}

std::string FolderOf(const std::string& path) {
    // "a/b.reg" gives "a", "b.reg" gives "." and "/b.reg" gives "/", so the folder is never an
    // empty string.
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string ConfigFile(const char* name) {
    std::string config = XdgConfigHome();
    // With no config home there is no path, so the user root gets empty read and write fields and
    // every write to it returns false.
    return config.empty() ? "" : config + "/tovrin/" + name;
}

}  // namespace

ReadFileResult ReadSettingsFile(const std::string& path, std::string& text) {
    int err = 0;
    const ReadFileResult read = ReadWholeFile(path, kMaxSettingsFile, text, err);
    // A too-large file is reported with err 0, which ReportSettingsProblem reads as the size
    // limit; a missing file is not reported.
    if (read == ReadFileResult::tooLarge) ReportSettingsProblem(path, 0);
    if (read == ReadFileResult::failed) ReportSettingsProblem(path, err);
    return read;
}

std::vector<std::string> CheckSettingsFiles() {
    // The texts are discarded; the reads are made only for the reports they may file.
    for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine}) {
        for (const std::string& path : SettingsFilesFor(root).m_read) {
            std::string text;
            ReadSettingsFile(path, text);
        }
    }
    return TakeSettingsProblems();
}

CSettingsFiles MachineSettingsFiles(const std::string& systemFile, const std::string& overlayFile,
                                    bool systemWritable) {
    CSettingsFiles files;
    if (systemWritable) {
        // When the process can replace the system file, that file alone is read and written.
        files.m_read = {systemFile};
        files.m_write = systemFile;
        // Other users read the machine settings.
        files.m_folderMode = 0755;
    } else {
        // The overlay comes first, so its values hide the system file's. With no config home the
        // overlay is empty: only the system file is read and m_write stays empty, so the root
        // cannot be written.
        if (!overlayFile.empty()) files.m_read.push_back(overlayFile);
        files.m_read.push_back(systemFile);
        files.m_write = overlayFile;
    }
    return files;
}

CSettingsFiles SettingsFilesFor(RegRoot root) {
    CSettingsFiles files;
    if (root == RegRoot::CurrentUser) {
        std::string path = FromVariable("TOVRIN_USER_SETTINGS");
        if (path.empty()) path = ConfigFile("user.reg");
        if (!path.empty()) {
            files.m_read = {path};
            files.m_write = path;
        }
        return files;
    }
    // The variable overrides both the system file and the overlay.
    std::string path = FromVariable("TOVRIN_MACHINE_SETTINGS");
    if (!path.empty()) {
        files.m_read = {path};
        files.m_write = path;
        return files;
    }
    std::string system = std::string(kXdgSystemConfigDir) + "/tovrin/machine.reg";
    // Whether the system file can be replaced decides between the writable single file and the
    // overlay pair.
    return MachineSettingsFiles(system, ConfigFile("machine.reg"), CanReplaceFile(system));
}

bool ReadSettingsValue(const CSettingsFiles& files, const std::string& keyPath,
                       const std::string& name, std::string& data) {
    for (const std::string& path : files.m_read) {
        std::string text;
        // Missing, too-large and unreadable files are skipped, and the next file in the list is
        // tried.
        if (ReadSettingsFile(path, text) != ReadFileResult::ok) continue;
        CRegFile file;
        // Lines that do not parse only cost their own values.
        file.Parse(text);
        // The first file that holds the value wins.
        if (file.Find(keyPath, name, data)) return true;
    }
    return false;
}

bool WriteSettingsValue(const CSettingsFiles& files, const std::string& keyPath,
                        const std::string& name, RegType type, const std::string& data) {
    // Refuses before anything on disk is created or locked.
    if (files.m_write.empty() || !CRegFile::ValidKeyPath(keyPath)) return false;
    const std::string& path = files.m_write;
    int err = 0;
    if (!CreateFolderPath(FolderOf(path), files.m_folderMode, err)) return false;
    CLockFile lock;
    // The lock is acquired before the sweep and the re-read, so the text read below is not one
    // another writer is about to replace.
    if (!lock.Acquire(path + ".lock", err)) return false;
    SweepOnce(path);

    std::string text;
    ReadFileResult read = ReadSettingsFile(path, text);
    // Only a missing file starts from nothing; a too-large or unreadable file refuses the write
    // and stays as it is.
    if (read != ReadFileResult::ok && read != ReadFileResult::missing) return false;
    CRegFile file;
    // An existing file that does not parse is left untouched rather than rewritten from the lines
    // that did parse.
    if (read == ReadFileResult::ok && !file.Parse(text)) return false;
    file.Set(keyPath, name, type, data);
    std::string out = file.Format();
    // When the formatted text equals what was read, the value is already stored and no replacement
    // is made.
    if (read == ReadFileResult::ok && out == text) return true;
    return ReplaceFileContents(path, out.data(), out.size(), err);
}
