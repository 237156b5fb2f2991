/*
 * Checks page names taken from the help map and picks the page for a help id by scanning the map
 * text line by line. The help folder comes from two registry settings, with trailing slashes
 * trimmed.
 */
#include "helppages.h"

#include <cctype>

#include "host/folders.h"
#include "registry.h"

bool IsSafeHelpPageName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\') return false;
    std::size_t start = 0;
    // The '<=' lets a trailing '/' yield an empty last part, so "sub/" fails like "sub//a.htm"; a
    // name with no trailing '/' ends the loop with start at size + 1.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    auto endsWith = [&](std::string_view suffix) {
        // The name must be longer than the suffix, so ".htm" alone is refused; the name is
        // lowercased for the comparison, so "A.HTML" passes.
        if (name.size() <= suffix.size()) return false;
        for (std::size_t i = 0; i < suffix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - suffix.size() + i])) !=
                suffix[i])
                return false;
        return true;
    };
    return endsWith(".htm") || endsWith(".html");
}

std::string FindHelpPage(const std::string& helpFolder, std::string_view mapText, unsigned data,
                         unsigned command) {
    // The default, returned when no line matches.
    std::string page = helpFolder + (command == kHelpOnHelp ? "/gettingstarted.htm" : "/index.htm");
    std::size_t start = 0;
    while (start < mapText.size()) {
        std::size_t end = mapText.find('\n', start);
        if (end == std::string_view::npos) end = mapText.size();
        std::string_view line = mapText.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t blank = line.find(' ');
        // A line with no blank, or a blank first, is skipped, so " 57600 blank.htm" never matches.
        if (blank == std::string_view::npos || blank == 0) continue;
        unsigned long id = 0;
        bool number = true;
        for (char c : line.substr(0, blank)) {
            // id is checked before each multiply, so a run of digits long enough to pass
            // 0xFFFFFFFF / 10 marks the line as no number.
            if (c < '0' || c > '9' || id > 0xFFFFFFFFul / 10) {
                number = false;
                break;
            }
            id = id * 10 + unsigned(c - '0');
        }
        // Only the low 16 bits of data are compared: 0x10000 + 57600 matches the line "57600".
        if (!number || id != (data & 0xFFFF)) continue;
        const std::string_view name = line.substr(blank + 1);
        // An unsafe name skips only its own line; a later line with the same id can still give the
        // page.
        if (!IsSafeHelpPageName(name)) continue;
        return helpFolder + "/" + std::string(name);
    }
    return page;
}

std::string HelpFolder(const std::string& programFolder) {
    std::string folder = RegReadString(RegRoot::CurrentUser, "Settings", "Path", programFolder);
    folder = InstalledDataFolder(folder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder = RegReadString(RegRoot::CurrentUser, "Settings", "HelpPath", folder + "/help");
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
