/*
 * Keeps the search history in the settings store as a count plus one string value per slot, slot 0
 * newest; AddToSearchHistory reads the whole list, changes it and writes it all back.
 */
#include "searchhistory.h"

#include "registry.h"

namespace {
constexpr const char* kSection = "Search History";
std::string ValueName(unsigned i) { return "Search_" + std::to_string(i); }
}  // namespace

std::vector<std::string> LoadSearchHistory() {
    std::vector<std::string> phrases;
    const std::uint32_t count = RegReadDword(RegRoot::CurrentUser, kSection, "Count", 0);
    // A damaged count names at most the values that can exist.
    const unsigned n = count > kSearchHistorySize ? kSearchHistorySize : count;
    for (unsigned i = 0; i < n; ++i)
        phrases.push_back(RegReadString(RegRoot::CurrentUser, kSection, ValueName(i), ""));
    return phrases;
}

void SaveSearchHistory(const std::vector<std::string>& phrases) {
    unsigned written = 0;
    for (const std::string& phrase : phrases) {
        // Only the first 20 are written; slots past Count left from a longer earlier list stay in
        // the store, but Load never reads them.
        if (written == kSearchHistorySize) break;
        RegWriteString(RegRoot::CurrentUser, kSection, ValueName(written++), phrase);
    }
    RegWriteDword(RegRoot::CurrentUser, kSection, "Count", written);
}

void AddToSearchHistory(const std::string& phrase) {
    std::vector<std::string> phrases = LoadSearchHistory();
    // Only the front is compared, so an older copy deeper down stays and a phrase can appear
    // twice, as "a", "b", "a".
    if (!phrases.empty() && phrases.front() == phrase) return;
    phrases.insert(phrases.begin(), phrase);
    if (phrases.size() > kSearchHistorySize) phrases.resize(kSearchHistorySize);
    SaveSearchHistory(phrases);
}
