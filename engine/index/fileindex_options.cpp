/*
 * Setters for the index's build options. Each one compares the new value with the stored one, and
 * only a real difference stores it and stamps m_tLastBuild with kOptionsChanged. Setters whose
 * options decide which characters make up words also rebuild the character tables, and only after
 * such a change. The zip password settings are stored unconditionally, never touch the last-build
 * time, and are read back through out-parameters.
 */
#include <cassert>

#include "index/fileindex.h"

namespace {

// Stores value into field when it differs; a change marks the options
// changed, so that the next update is a full build.
template <class T>
bool ChangeOption(T& field, T value, std::time_t& lastBuild) {
    // An equal value returns false and leaves lastBuild alone, so repeating a setting keeps a
    // built index's time. Callers use the result to decide whether the character tables need
    // rebuilding.
    if (field == value) return false;
    field = value;
    lastBuild = kOptionsChanged;
    return true;
}

}  // namespace

void CFileIndex::SetMinWordLength(DWORD length) {
    ChangeOption(m_nMinWordLen, length, m_tLastBuild);
}

void CFileIndex::SetMaxWordLength(DWORD length) {
    ChangeOption(m_nMaxWordLen, length, m_tLastBuild);
}

void CFileIndex::SetNumberHandling(DWORD numbers) {
    // With number handling 2 the tests see '7' become a word start, so the tables must follow the
    // new value before the next word is read.
    if (ChangeOption(m_nNumbers, numbers, m_tLastBuild)) BuildCharTables();
}

void CFileIndex::SetInternational(DWORD languages) {
    if (ChangeOption(m_nLanguages, languages, m_tLastBuild)) BuildCharTables();
}

void CFileIndex::SetDOSText(DWORD dosText) {
    if (ChangeOption(m_bDosText, dosText, m_tLastBuild)) BuildCharTables();
}

void CFileIndex::SetAddedCharacters(const std::string& anywhere, const std::string& trailing) {
    // Both strings are compared as a pair. A change to either one replaces both and marks the
    // options changed.
    if (anywhere == m_strAddedChars && trailing == m_strAddedTrailing) return;
    m_strAddedChars = anywhere;
    m_strAddedTrailing = trailing;
    m_tLastBuild = kOptionsChanged;
    // Runs after both strings are stored, since the tables are built from the stored values.
    BuildCharTables();
}

void CFileIndex::SetTrackAll(BYTE trackAll) { ChangeOption(m_bTrackAll, trackAll, m_tLastBuild); }

void CFileIndex::SetZip(DWORD zipAsFolders) {
    ChangeOption(m_bZipAsFolders, zipAsFolders, m_tLastBuild);
}

void CFileIndex::SetIncludeWordCounts(DWORD wordCounts) {
    ChangeOption(m_bWordCounts, wordCounts, m_tLastBuild);
}

void CFileIndex::SetZipEncrypt(const std::string& password, BYTE store, BYTE encrypt,
                               BYTE restrictCopy) {
    // Nothing is compared and m_tLastBuild is left as it was, so a new password or copy setting
    // never forces a build.
    m_strZipPassword = password;
    m_bStorePassword = store;
    m_bEncrypt = encrypt;
    m_bRestrictCopy = restrictCopy;
}

std::string CFileIndex::GetZipEncrypt(BYTE* store, BYTE* encrypt, BYTE* restrictCopy) const {
    // All three out-pointers must be non-null; the assert checks this only in debug builds.
    assert(store && encrypt && restrictCopy);
    *store = m_bStorePassword;
    *encrypt = m_bEncrypt;
    *restrictCopy = m_bRestrictCopy;
    return m_strZipPassword;
}
