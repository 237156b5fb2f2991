/*
 * Keeps the recent-index list in memory and mirrors it to the values File1 to FileN. N is fixed
 * once, by the constructor, from "Recent File Count" clamped to 1..16. Load skips empty and
 * repeated paths. Save writes all N slots, and blanks those past the end so that older entries are
 * cleared.
 */
#include "recentfiles.h"

#include <algorithm>

#include "registry.h"

namespace {
constexpr const char* kSection = "Recent File List";
// The names are 1-based: index 0 is "File1".
std::string ValueName(unsigned i) { return "File" + std::to_string(i + 1); }
}  // namespace

CRecentFileList::CRecentFileList() {
    const std::uint32_t size =
        RegReadDword(RegRoot::CurrentUser, "options", "Recent File Count", kMaxEntries);
    // A stored 0 gives 1, and 99 gives 16.
    m_nSize = std::clamp<std::uint32_t>(size, 1, kMaxEntries);
}

void CRecentFileList::Load() {
    m_entries.clear();
    for (unsigned i = 0; i < m_nSize; ++i) {
        std::string path = RegReadString(RegRoot::CurrentUser, kSection, ValueName(i), "");
        // Comparison is exact, and the first (newest) copy of a path wins.
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end())
            m_entries.push_back(std::move(path));
    }
}

void CRecentFileList::Save() const {
    for (unsigned i = 0; i < m_nSize; ++i)
        RegWriteString(RegRoot::CurrentUser, kSection, ValueName(i),
                       i < m_entries.size() ? m_entries[i] : std::string());
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // Removing the path first makes a re-added path move to the front instead of appearing twice;
    // the resize then drops the oldest entries.
    Remove(path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_nSize) m_entries.resize(m_nSize);
}

// std::erase removes every equal copy, not just the first.
void CRecentFileList::Remove(const std::string& path) { std::erase(m_entries, path); }

std::vector<std::string> CRecentFileList::IndexChoices() const {
    // The leading "" is always the first choice; a path equal to it, or one already listed, is
    // skipped.
    std::vector<std::string> choices{""};
    for (const std::string& path : m_entries)
        if (!path.empty() && std::find(choices.begin(), choices.end(), path) == choices.end())
            choices.push_back(path);
    return choices;
}
