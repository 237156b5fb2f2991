// The program-wide settings that the Preferences dialog edits (editor,
// temporary folder, near distance, contents-pane layout, index folder,
// recent-file count, contents buffer): where each is read from, and how OK
// applies them, in a fixed order, to the settings, the application and the
// live panes. User-interface thread.
#pragma once

#include <string>

class CTovrinApp;

struct CPreferences {
    std::string m_strEditor;       // empty: the desktop's default editor
    std::string m_strTempZipPath;  // the folder the user chose; empty: the default one
    int m_nNear = 0;
    int m_nTabWidth = 0;
    int m_nWordWrap = 0;
    std::string m_strIndexFolder;
    bool m_bStartOutline = false;
    unsigned m_nFileHistory = 0;
    int m_nMaxBuffer = 0;
};

// The ranges the dialog enforces.
constexpr int kMinNear = 1, kMaxNear = 999;
constexpr int kMinTabWidth = 1, kMaxTabWidth = 80;
constexpr int kMinWordWrap = 10, kMaxWordWrap = 1000;
constexpr unsigned kMinFileHistory = 0, kMaxFileHistory = 1000;

// What the settings and the application hold now; near is the document's.
CPreferences ReadPreferences(const CTovrinApp& app, int near);

// Where a running pane and the document take the values that apply at once.
class CPreferencesTarget {
public:
    virtual ~CPreferencesTarget() = default;
    virtual void SetTabWidth(int width) = 0;
    virtual void SetWordWrap(int column) = 0;  // reloads the shown file
    virtual void SetNearCount(int near) = 0;   // also stored as "options" "near"
};

// A folder as stored: absolute (relative to the current folder), '/' kept;
// empty stays empty.
std::string AbsoluteFolder(const std::string& folder);

// The private folder the temporary copies go to for the folder the user
// chose (our own sub-folder inside it, so that cleaning up never touches the
// user's folders); the default private folder for an empty choice. Throws
// CFileException when it cannot be made or is not safe.
std::string TempFolderFor(const std::string& chosen);

// The temporary folder the settings name, for start-up: the default private
// one when the chosen folder cannot be used.
std::string TempFolderFromSettings();

// Applies the values (OK of the dialog); tempFolder is TempFolderFor of the
// chosen folder, checked by the dialog. target may be null (no document).
void ApplyPreferences(const CPreferences& values, const std::string& tempFolder, CTovrinApp& app,
                      CPreferencesTarget* target);
