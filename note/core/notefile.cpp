#include "notefile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "os/dirlist.h"
#include "os/errtext.h"
#include "os/file.h"
#include "os/localtime.h"
#include "os/replacefile.h"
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

namespace {

// Where the folder cannot hold a file without a name, the note is written
// under this hidden stand-in first (with the writer's id, so that the next
// save can tell a killed writer's leftover from a running one's).
constexpr char kStandIn[] = ".TovrinNote";

bool NoUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// A file holding bytes, flushed, that has no note's name yet: unnamed, or
// under a stand-in (standIn then names it). 0 or errno.
int WriteUnnamedNote(const std::string& folder, const std::string& bytes, int& fd,
                     std::string& standIn) {
    int err = os::CreateUnnamedFile(folder, &fd);
    if (NoUnnamedFiles(err)) {
        RemoveDeadSiblings(folder + kStandIn);
        if (!CreateReplacementSibling(folder + kStandIn, standIn, err)) return err;
        os::FileOpenOptions options;
        options.access = os::FileAccess::write;
        err = os::OpenFile(standIn, options, &fd);
        if (err != 0) os::RemovePath(standIn);
    }
    if (err != 0) return err;
    err = os::WriteFile(fd, bytes.data(), bytes.size());
    if (err == 0) err = os::FlushFile(fd);
    return err;
}

}  // namespace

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

    std::string dir = folder;
    if (dir.empty() || dir.back() != '/') dir += '/';
    const std::string base = dir + prefix;
    while (NameTaken(base + std::to_string(n) + ".txt")) ++n;

    // The note is whole before it has a name, so a note taker killed on the
    // way leaves no empty or partial note for an index to find.
    int fd = -1;
    std::string standIn;
    int err = WriteUnnamedNote(dir, bytes, fd, standIn);
    // Naming never replaces: another note taker may take the name between
    // the look and the link.
    for (int attempt = 0; err == 0 && attempt < kCreateAttempts; ++attempt, ++n) {
        result.path = base + std::to_string(n) + ".txt";
        err = standIn.empty() ? os::NameUnnamedFile(fd, result.path) : os::LinkPath(standIn, result.path);
        if (err == EEXIST) err = attempt + 1 < kCreateAttempts ? 0 : EEXIST;
        else break;
    }
    if (fd >= 0) os::CloseFile(fd);
    if (!standIn.empty()) os::RemovePath(standIn);
    if (err != 0) {
        result.error = err;
        result.path.clear();
        return result;
    }
    // The name is there; flushing the folder only makes it survive a crash.
    os::FlushFolder(dir);
    return result;
}

std::string NoteSaveFailureMessage(int error, const std::string& folder) {
    return "Arrrgh - I can't save the file - this should never happen- ARRRGGGHH!!\n" + ErrnoText(error) +
           "\n\nThe notes folder: " + folder;
}
