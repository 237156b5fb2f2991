/*
 * Builds the About dialog's texts: the version string always, plus the index's byte, file and word
 * counts when an index is given.
 */
#include "aboutinfo.h"

#include "host/strings.h"
#include "index/fileindex.h"

namespace {
constexpr unsigned kVersion = 40004;
}

CAboutInfo ReadAboutInfo(const CFileIndex* index) {
    CAboutInfo info;
    info.m_strVersion = LoadAppString(kVersion);
    // Without an index the three counter strings stay empty.
    if (index) {
        info.m_strBytes = std::to_string(index->m_nBytes);
        info.m_strFiles = std::to_string(index->m_nFiles);
        info.m_strWords = std::to_string(index->m_nWords);
    }
    return info;
}
