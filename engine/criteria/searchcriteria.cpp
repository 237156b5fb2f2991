/*
 * Holds the criteria of one search and turns user text into them: folder text becomes a path
 * pattern, date text an OLE date bound, attribute letters a bit mask. SaveLastCriteria and
 * LoadLastCriteria keep the fields in the current user's settings section kSection. Dates are
 * stored as eight little-endian bytes, so their layout does not depend on the host; sizes and
 * flags are stored as DWORDs and patterns as strings. Loading turns the two flags into 0 or 1 and
 * ignores a stored date that is no usable OLE date.
 */
#include "criteria/searchcriteria.h"

#include <cmath>
#include <cstring>
#include <new>

#include "registry.h"

// Any true argument stores 1, so m_bLocked is only 0 or 1 from here, and Clear leaves it as it is.
CSearchCriteria::CSearchCriteria(bool lockApp) : m_bLocked(lockApp ? 1 : 0) {}

void CSearchCriteria::Clear() {
    FileName.clear();
    OnOrBefore = 0;
    OnOrAfter = 0;
    FolderName.clear();
    MinSize = 0;
    MaxSize = 0;
    Reverse = 0;
    Soundex = 0;
    Attributes = 0;
}

void CSearchCriteria::SetFolderName(const std::string& text) {
    if (text.empty()) {
        FolderName = text;
        return;
    }
    std::string pattern = text;
    // An absolute path starts at the root; anything else may sit at any depth.
    if (pattern[0] != '/' && pattern[0] != '*') pattern = "*/" + pattern;
    if (pattern.back() != '*' && pattern.back() != '/') pattern += '/';
    FolderName = pattern;
}

bool CSearchCriteria::SetDate(const std::string& text, DATE& bound) {
    try {
        os::LocalTime today;
        // If the local time cannot be read, the parser is still given a year, 2000, to work from.
        if (!os::CurrentLocalTime(today)) today.year = 2000;
        DATE parsed = 0;
        // A failed parse gives 0, which counts as no bound, and the call still returns true.
        if (!ParseDateTime(text, os::UserDateOrder(), today, parsed)) parsed = 0;
        bound = parsed;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CSearchCriteria::SetOnOrBefore(const std::string& text) { return SetDate(text, OnOrBefore); }
bool CSearchCriteria::SetOnOrAfter(const std::string& text) { return SetDate(text, OnOrAfter); }

void CSearchCriteria::SetAttributeLetters(const std::string& letters) {
    // The mask starts from 0, so the letters replace the previous Attributes instead of adding to
    // them; "^h" gives kAttrNegate | kAttrHidden.
    DWORD mask = 0;
    for (char c : letters) {
        switch (c) {
            case 'r':
                mask |= kAttrReadOnly;
                break;
            case 'h':
                mask |= kAttrHidden;
                break;
            case 's':
                mask |= kAttrSystem;
                break;
            case 'd':
                mask |= kAttrDirectory;
                break;
            case 'a':
                mask |= kAttrArchive;
                break;
            case 'c':
                mask |= kAttrCompressed;
                break;
            case '^':
                mask |= kAttrNegate;
                break;
            default:
                break;
        }
    }
    Attributes = mask;
}

namespace {

// A date is stored as the 8 bytes of its IEEE double, little-endian.
void DateToBytes(DATE date, BYTE out[8]) {
    std::uint64_t bits;
    std::memcpy(&bits, &date, sizeof bits);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<BYTE>(bits >> (8 * i));
}

DATE DateFromBytes(const BYTE in[8]) {
    std::uint64_t bits = 0;
    // Reads from the last byte down, so in[0] ends up as the lowest byte, which is the order
    // DateToBytes wrote.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | in[i];
    DATE date;
    std::memcpy(&date, &bits, sizeof date);
    return date;
}

// A date value that was read; one that is no usable date (hand-edited, not a
// number, outside the calendar) leaves the bound alone.
void ReadDate(const char* name, DATE& bound) {
    BYTE bytes[8];
    DateToBytes(bound, bytes);
    if (!RegReadBinary(RegRoot::CurrentUser, CSearchCriteria::kSection, name, bytes, 8)) return;
    DATE date = DateFromBytes(bytes);
    if (std::isfinite(date) && date >= kMinOleDate && date <= kMaxOleDate) bound = date;
}

}  // namespace

void CSearchCriteria::SaveLastCriteria() const {
    const RegRoot user = RegRoot::CurrentUser;
    BYTE bytes[8];
    // The casts keep the bit pattern: a MaxSize holding 0xC0000000 as an int32 is stored as that
    // DWORD and cast back to the same value on load.
    RegWriteDword(user, kSection, "MinSize", static_cast<DWORD>(MinSize));
    RegWriteDword(user, kSection, "MaxSize", static_cast<DWORD>(MaxSize));
    DateToBytes(OnOrBefore, bytes);
    RegWriteBinary(user, kSection, "Before", bytes, 8);
    DateToBytes(OnOrAfter, bytes);
    RegWriteBinary(user, kSection, "After", bytes, 8);
    RegWriteDword(user, kSection, "Reverse", static_cast<DWORD>(Reverse));
    RegWriteDword(user, kSection, "Soundex", static_cast<DWORD>(Soundex));
    RegWriteDword(user, kSection, "Attributes", Attributes);
    RegWriteString(user, kSection, "FileName", FileName);
    RegWriteString(user, kSection, "FolderName", FolderName);
}

void CSearchCriteria::LoadLastCriteria() {
    const RegRoot user = RegRoot::CurrentUser;
    MinSize = static_cast<std::int32_t>(RegReadDword(user, kSection, "MinSize", 0));
    MaxSize = static_cast<std::int32_t>(RegReadDword(user, kSection, "MaxSize", 0));
    ReadDate("Before", OnOrBefore);
    ReadDate("After", OnOrAfter);
    // Any nonzero stored value becomes 1; for Soundex this matters because IsSoundex counts only
    // 1.
    Reverse = RegReadDword(user, kSection, "Reverse", 0) != 0 ? 1 : 0;
    Soundex = RegReadDword(user, kSection, "Soundex", 0) != 0 ? 1 : 0;
    Attributes = RegReadDword(user, kSection, "Attributes", 0);
    FileName = RegReadString(user, kSection, "FileName", "");
    FolderName = RegReadString(user, kSection, "FolderName", "");
}
