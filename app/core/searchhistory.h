// The search history: the last 20 phrases, newest first, in the settings
// section "Search History" ("Count", "Search_0" ... "Search_19"). Read and
// written whole at every addition. Plain functions; user-interface thread.
#pragma once

#include <string>
#include <vector>

constexpr unsigned kSearchHistorySize = 20;

std::vector<std::string> LoadSearchHistory();
void SaveSearchHistory(const std::vector<std::string>& phrases);
// Puts the phrase first unless it is first already (exact comparison).
void AddToSearchHistory(const std::string& phrase);
