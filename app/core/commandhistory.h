// The saved commands of Run Command With: the value "Commands" "Command
// History", every entry followed by one line feed, in the list's sorted
// order (without case). An entry is never empty and never holds a line
// break, which the stored form could not keep. Pure functions over the list
// plus one read and one write of the value; user-interface thread.
#pragma once

#include <string>
#include <vector>

// The entries before the first empty one; text after the last line feed is
// not an entry.
std::vector<std::string> ParseCommandHistory(const std::string& value);
std::string FormatCommandHistory(const std::vector<std::string>& entries);

std::vector<std::string> ReadCommandHistory();
bool SaveCommandHistory(const std::vector<std::string>& entries);

// Adds command in sorted place unless an entry equals it without case, or it
// is empty or holds a line break; true when the list changed.
bool AddCommand(std::vector<std::string>& entries, const std::string& command);
// Removes the entry equal to command without case; true when one was found.
bool DeleteCommand(std::vector<std::string>& entries, const std::string& command);
