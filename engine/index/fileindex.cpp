/*
 * Constructs an index and returns it to default options; both paths end in BuildCharTables, so the
 * word tables match the options.
 */
#include "index/fileindex.h"

#include "index/entities.h"
#include "os/locale.h"

TOVRIN_IMPLEMENT_SERIAL(CFileIndex, CObject, 0)

CFileIndex::CFileIndex() : m_entities(MakeEntityMap()) {
    // m_control is filled only here, and ResetIndex keeps it as it is.
    for (int c = 1; c <= 6; ++c) m_control[c] = 1;
    m_control[8] = 1;
    for (int c = 14; c <= 31; ++c) m_control[c] = 1;
    BuildCharTables();
}

CFileIndex::~CFileIndex() { DeleteStores(); }

void CFileIndex::DeleteStores() {
    // Resetting an empty store does nothing, so calling this twice is harmless.
    m_pTempLinks.reset();
    m_pLinks.reset();
    m_pSkipWords.reset();
    m_pWords.reset();
    m_pFiles.reset();
}

void CFileIndex::ResetIndex() {
    m_include.clear();
    m_exclude.clear();
    DeleteStores();
    m_bUpdating = 0;
    m_bZipAsFolders = 0;
    m_bTrackAll = 1;
    m_nLanguages = LanguageFlagsForLanguage(os::GetUserLanguage(), m_nLanguages);
    m_bDosText = 0;
    m_nNumbers = 0;
    m_strAddedChars.clear();
    m_strAddedTrailing.clear();
    m_nMinWordLen = 3;
    m_nMaxWordLen = 16;
    m_bWordCounts = 1;
    BuildCharTables();
}
