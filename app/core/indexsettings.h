// What the Options, Language and Zip Encryption pages of the Index Properties
// dialog show and hand back, and how their values reach the index when the
// dialog is closed with OK: in a fixed order, the contents pane taking the
// word rules too, the zip settings only when the password is confirmed, and
// the answer whether the index must now be rebuilt. The include and exclude
// pages change the index directly and are not part of this.
// User-interface thread, while no worker runs; the index and the pane must
// outlive the call.
#pragma once

#include <string>

#include "base/types.h"

class CFileIndex;
class CContentsCore;

struct CIndexSettings {
    // Options page.
    bool m_bZip = false;
    std::string m_strAddedAnywhere;
    std::string m_strAddedTrailing;
    int m_nMaxWordLength = 0;
    int m_nMinWordLength = 0;
    bool m_bWordCounts = false;
    bool m_bTrackAll = false;
    int m_nNumbers = -1;  // 0 none, 1 not starting a word, 2 anywhere; -1 none chosen
    // Language page.
    DWORD m_nLanguages = 0;  // the kLanguage... bits
    std::string m_strSkipFile;
    bool m_bDosText = false;
    // Zip Encryption page.
    bool m_bEncrypt = false;
    std::string m_strPassword;
    bool m_bRestrictCopy = false;
    bool m_bStorePassword = false;
    std::string m_strConfirm;
};

// The word lengths the Options page takes.
constexpr int kMinWordLengthField = 0;
constexpr int kMaxWordLengthField = 255;
// Refuses a minimum word length that no word below the maximum can reach.
inline constexpr const char* kMinimumAboveMaximum =
    "The minimum word length can be at most one more than the maximum word length "
    "(or the maximum 0, for no limit).";

// The page values of the index: its password in both password fields.
CIndexSettings ReadIndexSettings(const CFileIndex& index);

// Applies the values (pane may be null). Removing the copy restriction of a
// password-protected index asks for the current password (the host's
// password prompt, message 40005); a wrong or cancelled answer, or a new
// password whose confirmation differs, tells the user (40060) and keeps the
// zip settings, the rest being applied all the same. A never-built index
// then counts as changed. True when the index must be rebuilt (its options
// changed, or it was never built).
bool ApplyIndexSettings(CFileIndex& index, const CIndexSettings& values, CContentsCore* pane);
