/*
 * Copies index settings into page values and back. ApplyIndexSettings sets the word and language
 * rules on the index and, when given, on the contents pane. It then applies the zip settings only
 * if ZipSettingsConfirmed allows them, and finally marks a never-built index as changed, so its
 * return says whether a rebuild is due.
 */
#include "indexsettings.h"

#include "contentscore.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"

namespace {

// String ids: the prompt asking for the current password, and the message that the zip settings
// were refused.
constexpr unsigned kConfirmToRemoveRestriction = 40005;
constexpr unsigned kConfirmationWrong = 40060;

// Whether the zip settings may change: the current password must be known to
// lift a copy restriction, and a new password must be typed twice alike.
bool ZipSettingsConfirmed(const CFileIndex& index, const CIndexSettings& values) {
    BYTE store = 0, encrypt = 0, restrict = 0;
    const std::string current = index.GetZipEncrypt(&store, &encrypt, &restrict);
    // The prompt appears only when the index has a password, restricts copying and the new values
    // lift the restriction; keeping the restriction, or having no password, asks nothing.
    if (!current.empty() && restrict && !values.m_bRestrictCopy) {
        std::string typed;
        // A cancelled prompt and a wrong answer both refuse.
        if (!GetTovrinApp()->AskPassword(LoadAppString(kConfirmToRemoveRestriction), typed) ||
            typed != current)
            return false;
    }
    // Two empty fields also match, which leaves the index with no password.
    return values.m_strPassword == values.m_strConfirm;
}

}  // namespace

CIndexSettings ReadIndexSettings(const CFileIndex& index) {
    CIndexSettings v;
    v.m_bZip = index.GetZip() != 0;
    v.m_strAddedAnywhere = index.GetAddedCharacters();
    v.m_strAddedTrailing = index.GetAddedTrailing();
    v.m_nMaxWordLength = static_cast<int>(index.m_nMaxWordLen);
    v.m_nMinWordLength = static_cast<int>(index.m_nMinWordLen);
    v.m_bWordCounts = index.GetIncludeWordCounts() != 0;
    v.m_bTrackAll = index.m_bTrackAll == 1;
    v.m_nNumbers = static_cast<int>(index.m_nNumbers);
    v.m_nLanguages = index.m_nLanguages;
    v.m_strSkipFile = index.GetSkipFileName();
    v.m_bDosText = index.m_bDosText != 0;
    BYTE store = 0, encrypt = 0, restrict = 0;
    v.m_strPassword = index.GetZipEncrypt(&store, &encrypt, &restrict);
    // Both fields show the current password, so OK without edits passes the confirmation check.
    v.m_strConfirm = v.m_strPassword;
    v.m_bStorePassword = store == 1;
    v.m_bEncrypt = encrypt == 1;
    v.m_bRestrictCopy = restrict == 1;
    return v;
}

bool ApplyIndexSettings(CFileIndex& index, const CIndexSettings& v, CContentsCore* pane) {
    index.SetInternational(v.m_nLanguages);
    if (pane) pane->SetLanguageFlags(v.m_nLanguages);
    index.SetDOSText(v.m_bDosText ? 1 : 0);
    if (pane) pane->SetDosText(v.m_bDosText);
    index.SetSkipFileName(v.m_strSkipFile);
    index.SetZip(v.m_bZip ? 1 : 0);
    index.SetTrackAll(v.m_bTrackAll ? 1 : 0);
    index.SetIncludeWordCounts(v.m_bWordCounts ? 1 : 0);
    index.SetMinWordLength(static_cast<DWORD>(v.m_nMinWordLength));
    index.SetMaxWordLength(static_cast<DWORD>(v.m_nMaxWordLength));
    // The pane's tables do not depend on the number option.
    if (v.m_nNumbers != -1) index.SetNumberHandling(static_cast<DWORD>(v.m_nNumbers));
    index.SetAddedCharacters(v.m_strAddedAnywhere, v.m_strAddedTrailing);
    // The pane takes one joined text, so the trailing characters count as word characters anywhere
    // there.
    if (pane) pane->SetAddedCharacters(v.m_strAddedAnywhere + v.m_strAddedTrailing);

    // A refusal leaves the settings applied above in place.
    if (ZipSettingsConfirmed(index, v))
        index.SetZipEncrypt(v.m_strPassword, v.m_bStorePassword ? 1 : 0, v.m_bEncrypt ? 1 : 0,
                            v.m_bRestrictCopy ? 1 : 0);
    else
        AppMessageBoxId(kConfirmationWrong, MB_OK | MB_ICONEXCLAMATION);

    // The build time is read back, so the answer is true for a never-built index and whenever the
    // calls above left kOptionsChanged.
    if (index.GetLastBuildTime() == kNeverBuilt) index.SetLastBuildTime(kOptionsChanged);
    return index.GetLastBuildTime() == kOptionsChanged;
}
