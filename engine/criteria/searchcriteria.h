// CSearchCriteria: the file criteria of a search (file-name and folder
// pattern lists, a date range, a size range, an attribute mask) and two
// search options (reverse order, sound-alike terms). The application owns
// one instance for the interactive searches, kept across runs in the
// settings section "Last Criteria"; automation clients make their own.
// The fields carry the property names of the automation interface and are
// public, as the query evaluation, the search dialog and automation read and
// write them directly. User-interface thread only.
//
// Dates are OLE dates (oledate.h); 0 is no bound. The names run the other way
// round from their use: OnOrBefore is the lower bound (files modified before
// it fail), OnOrAfter the upper one.
#pragma once

#include <cstdint>
#include <string>

#include "base/attributes.h"
#include "base/types.h"
#include "criteria/oledate.h"

class CSearchCriteria {
public:
    // lockApp: the object keeps the automation server running while it
    // lives (automation's own objects); the application's instance and the
    // empty criteria of a search without criteria pass false.
    explicit CSearchCriteria(bool lockApp = false);

    // Every criterion and option to 0 or empty (m_bLocked stays).
    void Clear();

    std::string GetFileName() const { return FileName; }
    void SetFileName(const std::string& text) { FileName = text; }
    std::string GetFolderName() const { return FolderName; }
    // Makes the text a pattern for a whole folder path ending in '/':
    // "docs" becomes "*/docs/", "/home/work" becomes "/home/work/"; a text
    // starting with '*' keeps its start, one ending in '*' or '/' its end.
    // The text counts as one pattern: in a list only the first item gets the
    // front and only the last the '/'. An empty text stays empty.
    void SetFolderName(const std::string& text);
    // Parse a date (and time) in the user's locale or ISO 8601 into the
    // bound; a text that is no date (an empty one too) clears the bound.
    // False only when parsing failed for want of memory; the bound then
    // keeps its value.
    bool SetOnOrBefore(const std::string& text);
    bool SetOnOrAfter(const std::string& text);
    // Attributes := the bits of the letters r h s d a c and '^' (negate);
    // other characters (upper case ones too) are ignored.
    void SetAttributeLetters(const std::string& letters);
    bool IsSoundex() const { return Soundex == 1; }

    // The section "Last Criteria" of the current user's settings. Failures
    // are ignored: a missing value reads as 0 or empty, a missing date keeps
    // the bound as it is.
    void SaveLastCriteria() const;
    void LoadLastCriteria();

    BYTE m_bLocked = 0;
    std::string FileName;      // pattern list for a record's own name
    DATE OnOrBefore = 0;       // lower date bound
    DATE OnOrAfter = 0;        // upper date bound
    std::string FolderName;    // pattern list for the folder path with its '/'
    std::int32_t MinSize = 0;  // files smaller fail (compared unsigned)
    std::int32_t MaxSize = 0;  // files of this size or larger fail (unsigned)
    std::int32_t Reverse = 0;  // the last result is shown first
    std::int32_t Soundex = 0;  // terms match words that sound alike (only 1 counts)
    DWORD Attributes = 0;      // kAttr... bits that files must have, or kAttrNegate

    static constexpr const char* kSection = "Last Criteria";

private:
    bool SetDate(const std::string& text, DATE& bound);
};
