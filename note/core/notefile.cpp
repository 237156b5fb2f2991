#include "notefile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "os/dirlist.h"
#include "os/errtext.h"
#include "os/file.h"
#include "os/localtime.h"
#include "registry.h"
#include "settingsproblems.h"

namespace {

// Enough for any number of note takers started at once by one person; a
// folder that keeps refusing new names is reported rather than looped on.
constexpr int kCreateAttempts = 100;

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Anything at the name counts, a dangling link included. A name that cannot
// be looked at (too long, say) is left to the create, which reports why.
bool NameTaken(const std::string& path) {
    DirEntry info;
    return GetPathInfo(path, info) == 0;
}

}  // namespace

std::string NotesFolderFromSetting(const std::string& value, const std::string& currentFolder) {
    if (!value.empty() && value[0] == '/') return value;
    if (value.empty() || value == ".") return currentFolder;
    std::string folder = currentFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + value;
}

std::string ReadNotesFolder() {
    std::error_code ec;
    std::string current = std::filesystem::current_path(ec).string();
    if (ec) current = ".";
    return NotesFolderFromSetting(RegReadString(RegRoot::CurrentUser, "TovrinNote", "Folder", "."),
                                  current);
}

std::string SettingsWarning(const std::string& folder) {
    std::string text;
    for (const std::string& problem : CheckSettingsFiles()) text += problem + "\n\n";
    return text.empty() ? text : text + "The note is saved in " + folder + ".";
}

std::string TodayForNoteName() {
    os::LocalTime now;
    if (!os::CurrentLocalTime(now)) return "00000000";
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", now.year % 10000, now.month, now.day);
    return digits;
}

std::string NoteFileBytes(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\0') continue;
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

NoteSaveResult SaveNote(const std::string& folder, const std::string& date, const std::string& bytes) {
    NoteSaveResult result;
    std::string prefix = "TN" + date + "_";
    std::vector<DirEntry> entries;
    if (int err = ListFolder(folder, entries)) {
        result.error = err;
        return result;
    }
    long long n = 1;
    for (const DirEntry& e : entries)
        if (StartsWith(e.name, prefix) && EndsWith(e.name, ".txt")) ++n;

    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    base += prefix;
    while (NameTaken(base + std::to_string(n) + ".txt")) ++n;

    os::FileOpenOptions options;
    options.access = os::FileAccess::write;
    options.createNew = true;
    int fd = -1;
    int err = EEXIST;
    // Another note taker may take the name between the look and the create.
    for (int attempt = 0; attempt < kCreateAttempts && err == EEXIST; ++attempt, ++n) {
        result.path = base + std::to_string(n) + ".txt";
        err = os::OpenFile(result.path, options, &fd);
    }
    if (err != 0) {
        result.error = err;
        result.path.clear();
        return result;
    }
    err = os::WriteFile(fd, bytes.data(), bytes.size());
    if (err == 0) err = os::FlushFile(fd);
    int closeErr = os::CloseFile(fd);
    if (err == 0) err = closeErr;
    if (err != 0) {
        os::RemovePath(result.path);
        result.error = err;
        result.path.clear();
    }
    return result;
}

std::string NoteSaveFailureMessage(int error, const std::string& folder) {
    return "Arrrgh - I can't save the file - this should never happen- ARRRGGGHH!!\n" + ErrnoText(error) +
           "\n\nThe notes folder: " + folder;
}
