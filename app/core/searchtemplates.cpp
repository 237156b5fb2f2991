/*
 * Lists, locates, formats, parses, saves, loads and deletes search templates, and converts the
 * size fields. Names from the user's data folder and the program folder are merged; a read path
 * prefers the user's file, while saving and deleting touch only the path SearchTemplateWritePath
 * builds in the user's folder. Save formats the fields and replaces the file; Load reads at most
 * 64 KiB and parses it into the fields it is given, so keys absent from the file keep the caller's
 * values.
 */
#include "searchtemplates.h"

#include <algorithm>
#include <cerrno>

#include "host/folders.h"
#include "os/dirlist.h"
#include "os/file.h"
#include "os/readfile.h"
#include "os/replacefile.h"

namespace {

constexpr const char* kExtension = ".wtp";
constexpr std::size_t kMaxTemplate = 64 * 1024;

// A data folder that cannot be found gives an empty path, which makes saving and deleting fail
// with EINVAL and leaves only the program folder to list and read.
std::string UserFolder() {
    try {
        return GetDataFolder();
    } catch (...) {
        return {};
    }
}

// Case-sensitive, and a bare ".wtp" has no name before it, so it is not counted.
bool HasExtension(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, kExtension) == 0;
}

void AddNames(const std::string& folder, std::vector<std::string>& names) {
    if (folder.empty()) return;
    std::vector<DirEntry> entries;
    // A folder that cannot be listed adds nothing rather than failing the whole listing.
    if (ListFolder(folder, entries) != 0) return;
    for (const DirEntry& e : entries) {
        if (e.type != EntryType::file || !HasExtension(e.name)) continue;
        std::string name = e.name.substr(0, e.name.size() - 4);
        // Names that could not be saved are not offered either.
        if (IsValidTemplateName(name)) names.push_back(std::move(name));
    }
}

// Empty when the folder is, so callers can tell there is no such place; e.g. "/x" and "week" give
// "/x/week.wtp".
std::string InFolder(std::string folder, const std::string& name) {
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + name + kExtension;
}

}  // namespace

bool IsValidTemplateName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::vector<std::string> ListSearchTemplates(const std::string& programFolder) {
    std::vector<std::string> names;
    AddNames(UserFolder(), names);
    AddNames(programFolder, names);
    std::sort(names.begin(), names.end());
    // Sorting first lets unique drop a name present in both folders, so it is listed once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string SearchTemplateWritePath(const std::string& name) { return InFolder(UserFolder(), name); }

// The user's existing file wins; otherwise the installed one if it exists or if there is no user
// folder; otherwise the user's path, so a failed load reports that location as missing.
std::string SearchTemplateReadPath(const std::string& programFolder, const std::string& name) {
    const std::string user = SearchTemplateWritePath(name);
    DirEntry info;
    if (!user.empty() && GetPathInfo(user, info, true) == 0) return user;
    const std::string installed = InFolder(programFolder, name);
    if (user.empty() || (!installed.empty() && GetPathInfo(installed, info, true) == 0)) return installed;
    return user;
}

std::string FormatSearchTemplate(const SearchTemplateFields& f) {
    std::string out;
    auto line = [&out](const char* key, const std::string& value) {
        out += key;
        out += '=';
        out += value;
        out += "\r\n";
    };
    line("FileName", f.fileName);
    line("FolderName", f.folderName);
    line("Before", f.after);
    line("After", f.before);
    line("Attributes", f.attributes);
    line("MinSize", f.minSize);
    line("MaxSize", f.maxSize);
    line("UseSoundex", f.soundex ? "T" : "F");
    line("Reverse", f.reverse ? "T" : "F");
    return out;
}

void ParseSearchTemplate(std::string_view text, SearchTemplateFields& f) {
    std::size_t start = 0;
    while (start < text.size()) {
        // Both CR LF and bare LF ends are accepted, and a last line without an end is still read.
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first '=' splits, so a value may itself hold '=': "FileName=a=b" gives "a=b".
        const std::size_t eq = line.find('=');
        // Reading stops here, so keys after an empty line are ignored.
        if (line.empty() || eq == std::string_view::npos) return;
        const std::string_view key = line.substr(0, eq);
        const std::string value(line.substr(eq + 1));
        if (key == "FileName") f.fileName = value;
        else if (key == "FolderName") f.folderName = value;
        else if (key == "Before") f.after = value;
        else if (key == "After") f.before = value;
        else if (key == "Attributes") f.attributes = value;
        else if (key == "MinSize") f.minSize = value;
        else if (key == "MaxSize") f.maxSize = value;
        else if (key == "UseSoundex") f.soundex = !value.empty() && value[0] == 'T';
        else if (key == "Reverse") f.reverse = !value.empty() && value[0] == 'T';
    }
}

bool SaveSearchTemplate(const std::string& name, const SearchTemplateFields& fields, int& err) {
    const std::string path = SearchTemplateWritePath(name);
    if (!IsValidTemplateName(name) || path.empty()) {
        err = EINVAL;
        return false;
    }
    const std::string text = FormatSearchTemplate(fields);
    // ReplaceFileContents reports success and sets err itself.
    return ReplaceFileContents(path, text.data(), text.size(), err);
}

bool LoadSearchTemplate(const std::string& programFolder, const std::string& name,
                        SearchTemplateFields& fields, int& err) {
    if (!IsValidTemplateName(name)) {
        err = EINVAL;
        return false;
    }
    std::string text;
    // Cleared so that a failure kind handled by the default branch leaves only what ReadWholeFile
    // put there, not a value from the caller.
    err = 0;
    switch (ReadWholeFile(SearchTemplateReadPath(programFolder, name), kMaxTemplate, text, err)) {
        case ReadFileResult::ok: break;
        case ReadFileResult::missing: err = ENOENT; return false;
        // Files above 64 KiB are refused rather than cut.
        case ReadFileResult::tooLarge: err = EFBIG; return false;
        default: return false;
    }
    ParseSearchTemplate(text, fields);
    return true;
}

bool DeleteSearchTemplate(const std::string& name, int& err) {
    const std::string path = SearchTemplateWritePath(name);
    if (!IsValidTemplateName(name) || path.empty()) {
        err = EINVAL;
        return false;
    }
    // Only the user's file is removed; for an installed template of the same name this fails and
    // the file stays.
    err = os::RemovePath(path);
    return err == 0;
}

std::string SizeFieldText(std::int32_t size) {
    // The int32 is read as unsigned, so -1 shows as 4294967295 and 0 as an empty field.
    return size == 0 ? std::string() : std::to_string(static_cast<std::uint32_t>(size));
}

std::int32_t ParseSizeField(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::uint64_t>(value * 10 + unsigned(text[i] - '0'), 0xFFFFFFFFull);
    // Values above 2147483647 come back negative; callers cast to unsigned to read them.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
