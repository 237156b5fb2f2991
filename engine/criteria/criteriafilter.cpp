/*
 * Rejects a record at the first criterion it fails, in the order size, dates, attributes, file
 * name, folder; a criterion that is zero or empty is skipped.
 */
#include "criteria/criteriafilter.h"

#include "criteria/oledate.h"
#include "criteria/patterns.h"

bool RecordMatchesCriteria(const CriteriaRecord& record, const CSearchCriteria& criteria) {
    // Sizes are unsigned throughout: the stored size is, and the bounds are
    // sizes too, which a signed compare would turn negative from 2 GiB on.
    if (criteria.MinSize != 0 && record.m_size < static_cast<DWORD>(criteria.MinSize)) return false;
    // The maximum is exclusive, so a size equal to it fails, while the minimum is inclusive.
    if (criteria.MaxSize != 0 && record.m_size >= static_cast<DWORD>(criteria.MaxSize))
        return false;

    if (criteria.OnOrBefore != 0 || criteria.OnOrAfter != 0) {
        std::int64_t modified;
        // A time that cannot be turned into local seconds fails every date bound.
        if (!LocalOleSeconds(record.m_modified, modified)) return false;
        // Here OnOrBefore is checked as the lower bound and OnOrAfter as the upper one.
        if (criteria.OnOrBefore != 0 && modified < OleDateSeconds(criteria.OnOrBefore))
            return false;
        if (criteria.OnOrAfter != 0 && modified > OleDateSeconds(criteria.OnOrAfter)) return false;
    }

    if (criteria.Attributes != 0) {
        if (criteria.Attributes & kAttrNegate) {
            const DWORD mask = criteria.Attributes & ~static_cast<DWORD>(kAttrNegate);
            // With kAttrNegate the record fails only when it has every bit of the mask; "^" alone
            // leaves an empty mask, which every record has, so every record fails.
            if ((record.m_attributes & mask) == mask) return false;
        } else if ((record.m_attributes & criteria.Attributes) != criteria.Attributes) {
            return false;
        }
    }

    if (!criteria.FileName.empty() && !MatchFilePatterns(record.m_name, criteria.FileName))
        return false;
    if (!criteria.FolderName.empty() && !MatchFilePatterns(record.m_folder, criteria.FolderName))
        return false;
    return true;
}
