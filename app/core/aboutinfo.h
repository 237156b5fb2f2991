// The texts of the About dialog: the version and the open index's counters,
// shown unsigned (they count past 2^31 on large indexes). Pure; any thread.
#pragma once

#include <string>

class CFileIndex;

struct CAboutInfo {
    std::string m_strBytes;  // empty without an index
    std::string m_strFiles;
    std::string m_strWords;
    std::string m_strVersion;
};

CAboutInfo ReadAboutInfo(const CFileIndex* index);
