/*
 * Keeps the Run Command With history as a list sorted without regard to ASCII case. The stored
 * value is parsed into entries and written back by joining them, each followed by a line feed.
 * AddCommand and DeleteCommand change the list in between, so a caller reads it, edits it, then
 * saves it.
 */
#include "commandhistory.h"

#include <algorithm>

#include "registry.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compares the folded bytes as unsigned, so bytes above 0x7F sort after every ASCII byte.
        return static_cast<unsigned char>(Lower(x)) < static_cast<unsigned char>(Lower(y));
    });
}

}  // namespace

std::vector<std::string> ParseCommandHistory(const std::string& value) {
    std::vector<std::string> entries;
    for (std::size_t from = 0;;) {
        const std::size_t lf = value.find('\n', from);
        // Stops at the first empty entry or when no line feed is left, so "ls\n\ncat\n" gives only
        // "ls", and text after the last line feed is dropped.
        if (lf == std::string::npos || lf == from) break;
        entries.push_back(value.substr(from, lf - from));
        from = lf + 1;
    }
    return entries;
}

std::string FormatCommandHistory(const std::vector<std::string>& entries) {
    std::string value;
    for (const std::string& e : entries) value += e + "\n";
    return value;
}

std::vector<std::string> ReadCommandHistory() {
    return ParseCommandHistory(RegReadString(RegRoot::CurrentUser, "Commands", "Command History", ""));
}

bool SaveCommandHistory(const std::vector<std::string>& entries) {
    return RegWriteString(RegRoot::CurrentUser, "Commands", "Command History",
                          FormatCommandHistory(entries));
}

bool AddCommand(std::vector<std::string>& entries, const std::string& command) {
    if (command.empty() || command.find_first_of("\r\n") != std::string::npos) return false;
    for (const std::string& e : entries)
        if (EqualNoCase(e, command)) return false;
    // Inserts after any entries that sort equal to it, which keeps the list sorted only when it
    // already was.
    entries.insert(std::upper_bound(entries.begin(), entries.end(), command, LessNoCase), command);
    return true;
}

bool DeleteCommand(std::vector<std::string>& entries, const std::string& command) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const std::string& e) { return EqualNoCase(e, command); });
    if (it == entries.end()) return false;
    entries.erase(it);
    return true;
}
