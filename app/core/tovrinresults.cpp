/*
 * Serves an automation client one hit at a time from a search's hit map. The constructor
 * lower-cases and rewrites the phrase, sets the detached viewer up from the index and drops
 * deleted records. SetToStart and SetToNext then copy entries into m_current, which the getters
 * read. Every getter first asks IsValid, so once the document's index generation moves or its file
 * store goes, the object answers with empty values.
 */
#include "tovrinresults.h"

#include <utility>

#include "criteria/oledate.h"
#include "host/tovrinapp.h"
#include "index/lowercase.h"
#include "os/currentfolder.h"
#include "quietscope.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "tovrindoc.h"

namespace {

// True when the rewritten query holds '<', '>' or ':'; IsNearOK runs the file check only then.
bool HasNearOperators(const std::string& query) {
    return query.find_first_of("<>:") != std::string::npos;
}

}  // namespace

CTovrinResults::CTovrinResults(CTovrinDoc& doc, std::unique_ptr<CHitMap> map, std::string phrase,
                               bool soundex)
    : m_doc(doc),
      m_pHits(std::move(map)),
      m_nGeneration(doc.GetIndexGeneration()),
      m_strPhrase(LowerCaseCopy(phrase)),
      m_bSoundex(soundex),
      m_archive(doc.m_index),
      m_viewer(this, &m_archive) {
    // The matcher sees words as the index does.
    const CFileIndex& index = doc.m_index;
    m_viewer.SetLanguageFlags(index.m_nLanguages);
    m_viewer.SetDosText(index.m_bDosText != 0);
    m_viewer.SetAddedCharacters(index.m_strAddedChars + index.m_strAddedTrailing);
    // The rewrite works on a copy, so m_strPhrase stays as GetSearchPhrase hands it to the viewer;
    // it runs after the viewer has the index's settings.
    m_strQuery = m_strPhrase;
    m_viewer.RewritePhrase(m_strQuery);
    DropDeletedRecords();
    // Gives m_pos a value from the map; m_bAtEnd starts true, so SetToNext refuses until
    // SetToStart has run.
    if (m_pHits) m_pos = m_pHits->end();
}

CTovrinResults::~CTovrinResults() = default;

void CTovrinResults::DropDeletedRecords() {
    if (!m_pHits) return;
    const CFileStorage* files = m_doc.m_index.m_pFiles.get();
    // erase hands back the following entry, so the loop advances only past entries it keeps; with
    // no file store every entry goes.
    for (auto it = m_pHits->begin(); it != m_pHits->end();) {
        const char* text = files ? files->GetText(it->first) : nullptr;
        if (!text || CTextStorage::IsDeleted(text))
            it = m_pHits->erase(it);
        else
            ++it;
    }
}

bool CTovrinResults::IsValid() const {
    return m_pHits && m_doc.GetIndexGeneration() == m_nGeneration && m_doc.m_index.m_pFiles;
}

int CTovrinResults::GetNearCount() const { return m_doc.GetNearCount(); }

bool CTovrinResults::SetToStart() {
    if (!IsValid() || m_pHits->IsEmpty()) {
        m_bAtEnd = true;
        return false;
    }
    // m_pos runs one ahead of m_current. With two entries, SetToStart makes the first current and
    // leaves m_pos on the second. SetToNext makes that one current and reaches end, and a further
    // SetToNext returns false with the second still current.
    m_pos = m_pHits->begin();
    m_current = m_pos->second;
    ++m_pos;
    m_bAtEnd = m_pos == m_pHits->end();
    return true;
}

bool CTovrinResults::SetToNext() {
    if (!IsValid() || m_bAtEnd) return false;
    m_current = m_pos->second;
    ++m_pos;
    m_bAtEnd = m_pos == m_pHits->end();
    return true;
}

std::string CTovrinResults::GetPath() const {
    if (!HasCurrent()) return {};
    // The client works in a folder of its own.
    return os::AbsolutePath(m_doc.m_index.m_pFiles->GetFullPath(m_current.pFile));
}

DATE CTovrinResults::GetModifiedDate() const {
    if (!HasCurrent()) return 0.0;
    const FileRecordHeader header = m_doc.m_index.m_pFiles->GetFileHeader(m_current.pFile);
    DATE date = 0.0;
    if (!header || !LocalOleDate(header.GetModified(), date)) return 0.0;
    return date;
}

DWORD CTovrinResults::GetRank() const { return HasCurrent() ? m_current.nHits : 0; }

DWORD CTovrinResults::GetCount() const {
    return IsValid() ? static_cast<DWORD>(m_pHits->GetCount()) : 0;
}

bool CTovrinResults::IsNearOK() {
    if (!IsValid() || !HasNearOperators(m_strQuery)) return true;
    // A valid map with no current entry has no file to read, so the answer is false.
    if (!HasCurrent()) return false;
    CQuietScope quiet;
    return m_viewer.CheckFileMatches(GetPath(), m_strQuery, m_bSoundex);
}

std::string CTovrinResults::GetContents(bool outline, std::int32_t maxLength) {
    if (!HasCurrent() || maxLength <= 0) return {};
    CQuietScope quiet;
    std::string text =
        m_viewer.GetFileText(GetPath(), outline, static_cast<std::uint64_t>(maxLength));
    // GetFileText gets the limit too, yet the text is still cut here: with maxLength 10, "first
    // line\n..." comes back as "first line".
    if (text.size() > static_cast<std::size_t>(maxLength)) text.resize(maxLength);
    return text;
}
