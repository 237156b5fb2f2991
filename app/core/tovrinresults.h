// CTovrinResults: what an automation search hands its client, walked one file
// at a time: the file's path, date and hit count, whether the file really
// satisfies the proximity and phrase parts of the query, and its text as the
// contents pane shows it. It owns the result map of its search (records named
// by offset into the document's file store) and a contents pane without a
// window. The entries mean something only while the index that produced
// them stays loaded and unchanged: the object notes the document's index
// generation when it is made and afterwards answers as one without a map
// (count 0, empty path...) once that generation moved. Records marked deleted
// are dropped when the object is made, so the count and the walk agree.
// The document must outlive the object. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/types.h"
#include "contentslinks.h"
#include "criteria/oledate.h"
#include "detachedcontentsview.h"
#include "query/hitmap.h"
#include "zipmemberlink.h"

class CTovrinDoc;

class CTovrinResults : private CContentsDocLink {
public:
    // map may be null (a refused query or criteria: no entries). phrase is the
    // search's query as the client passed it; soundex the search's own
    // sound-alike setting.
    CTovrinResults(CTovrinDoc& doc, std::unique_ptr<CHitMap> map, std::string phrase,
                   bool soundex);
    ~CTovrinResults() override;
    CTovrinResults(const CTovrinResults&) = delete;
    CTovrinResults& operator=(const CTovrinResults&) = delete;

    // The walk: SetToStart makes the first entry current (false when there is
    // none); SetToNext the following one (false at the end, the current entry
    // staying). Entries come in the map's order.
    bool SetToStart();
    bool SetToNext();
    // The current entry; empty values before a successful SetToStart and once
    // the index changed. The path is absolute, a drive-relative one taken
    // from the current folder.
    std::string GetPath() const;
    DATE GetModifiedDate() const;
    DWORD GetRank() const;
    // Whether the current file satisfies the query's quoted phrases and near
    // operators (true when the query has none; false when it cannot be read).
    bool IsNearOK();
    DWORD GetCount() const;
    // The file's display text, outlined by the search's phrase when asked,
    // cut to maxLength characters (empty for 0 or less).
    std::string GetContents(bool outline, std::int32_t maxLength);

    // Whether the entries still name records of the document's index.
    bool IsValid() const;

private:
    // CContentsDocLink: the viewer outlines and matches with this search's
    // own phrase and sound-alike setting, whatever the document does later.
    int GetNearCount() const override;
    std::string GetSearchPhrase() const override { return m_strPhrase; }
    bool IsSoundexSearch() const override { return m_bSoundex; }

    bool HasCurrent() const { return IsValid() && m_current.pFile != 0; }
    void DropDeletedRecords();

    CTovrinDoc& m_doc;
    std::unique_ptr<CHitMap> m_pHits;
    unsigned long long m_nGeneration;
    CHitMap::const_iterator m_pos;
    bool m_bAtEnd = true;
    SearchHit m_current;
    std::string m_strPhrase;  // lower-cased
    std::string m_strQuery;   // rewritten for the matcher
    bool m_bSoundex;
    CZipMemberLink m_archive;
    CDetachedContentsView m_viewer;
};
