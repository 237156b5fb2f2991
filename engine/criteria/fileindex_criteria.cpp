#include "criteria/criteriafilter.h"
#include "index/fileindex.h"
#include "store/filestorage.h"

bool CFileIndex::MatchesCriteria(DWORD record, const CSearchCriteria& criteria) const {
    if (!m_pFiles) return false;
    const FileRecordHeader header = m_pFiles->GetFileHeader(record);
    const char* text = m_pFiles->GetText(record);
    if (!header || !text) return false;

    CriteriaRecord r;
    r.m_size = header.GetSize();
    r.m_modified = header.GetModified();
    r.m_attributes = header.GetAttributes();
    r.m_name = text;
    r.m_folder = r.m_name;
    // Only a parent that has a parent itself is a folder; a folder record's
    // parent is its volume, whose label is no path.
    if (DWORD parent = header.GetParent()) {
        const FileRecordHeader parentHeader = m_pFiles->GetFileHeader(parent);
        const char* parentText = m_pFiles->GetText(parent);
        if (parentHeader && parentText && parentHeader.GetParent() != 0) r.m_folder = parentText;
    }
    return RecordMatchesCriteria(r, criteria);
}
