// CRecentFileList: the recent indexes, newest first, kept in the settings
// section "Recent File List" as "File1" ... "FileN" (N from "options"
// "Recent File Count", default 16, 1 to 16). Paths are raw bytes and
// compare exactly, whole paths only. The application owns one; loaded at
// start-up, written at exit. User-interface thread only.
#pragma once

#include <string>
#include <vector>

class CRecentFileList {
public:
    static constexpr unsigned kMaxEntries = 16;

    CRecentFileList();  // the size from the settings, no entries

    void Load();
    void Save() const;

    // Moves or adds path to the front; drops the oldest beyond the size.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Entries() const { return m_entries; }
    unsigned GetSize() const { return m_nSize; }

    // What the Search dialog's "Change to Index:" list offers: an empty entry
    // first, then each distinct non-empty entry in order.
    std::vector<std::string> IndexChoices() const;

private:
    unsigned m_nSize;
    std::vector<std::string> m_entries;
};
