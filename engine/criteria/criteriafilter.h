// The test of one file-store record against search criteria. What it needs
// of a record comes in a CriteriaRecord, so that the test does not depend on
// how the record was found; CFileIndex::MatchesCriteria fills one from the
// file store. Pure function apart from the local time zone; any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/types.h"
#include "criteria/searchcriteria.h"

struct CriteriaRecord {
    DWORD m_size = 0;             // as stored: 0xFFFFFFFF for 4 GiB and more
    std::int32_t m_modified = 0;  // seconds since 1970, UTC
    DWORD m_attributes = 0;
    std::string_view m_name;  // the record's own text
    // The text the folder patterns see: the parent's text when the parent is
    // a folder record, else the record's own text (a folder, a volume).
    std::string_view m_folder;
};

// True when the record passes every criterion: sizes first (unsigned, so a
// file of 3 GB is not smaller than 10 KB, and one of 4 GiB or more passes
// every minimum and fails every maximum), then the dates (local wall-clock
// time; equal times pass both bounds), the attribute mask, the file-name and
// the folder patterns.
bool RecordMatchesCriteria(const CriteriaRecord& record, const CSearchCriteria& criteria);
