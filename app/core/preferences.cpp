/*
 * Reads the Preferences dialog's values from per-user settings and from the application, and
 * writes them back when the dialog is accepted. ReadPreferences fills a CPreferences, taking its
 * defaults from CContentsCore constants and its index folder from the application.
 * ApplyPreferences stores each value, updates the application's temporary and index folders, and
 * passes tab width, word wrap and near count to a live target when there is one. Relative folders
 * are made absolute before they are stored. TempFolderFor throws CFileException for a folder it
 * cannot use, and TempFolderFromSettings catches that at start-up and falls back to the default
 * private folder.
 */
#include "preferences.h"

#include <filesystem>
#include <system_error>

#include "base/exceptions.h"
#include "contentscore.h"
#include "host/folders.h"
#include "host/tovrinapp.h"
#include "registry.h"

namespace {

constexpr const char* kOptions = "options";
constexpr const char* kContentsView = CContentsCore::kSettingsSection;
// The chosen parent folder, per user: a machine-wide value is never written.
constexpr const char* kZipOptions = "Zip Options";
constexpr const char* kTempDir = "TempDir";
constexpr std::uint32_t kDefaultTabWidth = CContentsCore::kDefaultTabWidth;
constexpr std::uint32_t kDefaultWordWrap = CContentsCore::kDefaultWordWrap;
constexpr std::uint32_t kDefaultFileHistory = 16;

// Every numeric value in this file is read and written through the current-user root; none is
// machine-wide.
std::uint32_t ReadUser(const char* section, const char* value, std::uint32_t fallback) {
    return RegReadDword(RegRoot::CurrentUser, section, value, fallback);
}

void WriteUser(const char* section, const char* value, std::uint32_t data) {
    RegWriteDword(RegRoot::CurrentUser, section, value, data);
}

}  // namespace

// near comes from the caller, not from the settings, and the index folder comes from the
// application. The other values come from the settings, with defaults for a fresh profile: outline
// on, 16 recent files.
CPreferences ReadPreferences(const CTovrinApp& app, int near) {
    CPreferences p;
    p.m_strEditor = RegReadString(RegRoot::CurrentUser, kOptions, "editor", "");
    p.m_strTempZipPath = RegReadString(RegRoot::CurrentUser, kZipOptions, kTempDir, "");
    p.m_nNear = near;
    p.m_nTabWidth = static_cast<int>(ReadUser(kContentsView, "TabWidth", kDefaultTabWidth));
    p.m_nWordWrap = static_cast<int>(ReadUser(kContentsView, "WordWrap", kDefaultWordWrap));
    p.m_strIndexFolder = app.GetIndexPath();
    p.m_bStartOutline = ReadUser(kContentsView, "Outline", 1) != 0;
    // Read without clamping, so a stored 0 reads back as 0; CRecentFileList clamps it when it is
    // constructed.
    p.m_nFileHistory = ReadUser(kOptions, "Recent File Count", kDefaultFileHistory);
    // The value is stored as an unsigned dword, and the int cast brings a negative value back: -5
    // is written as 4294967291 and reads back as -5.
    p.m_nMaxBuffer = static_cast<int>(ReadUser(
        kContentsView, "MaxBuffer", static_cast<std::uint32_t>(CContentsCore::kDefaultMaxBuffer)));
    return p;
}

// Empty text and text that begins with '/' are returned untouched, without normalising. Other text
// is joined to the current folder and lexically normalised. With a current folder of /b/work,
// "../x/" becomes /b/work/../x/, then /b/x/, then /b/x. If the current folder cannot be read, the
// relative text is returned as is.
std::string AbsoluteFolder(const std::string& folder) {
    if (folder.empty() || folder[0] == '/') return folder;
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) return folder;
    std::string out = (here / folder).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// A non-empty choice is made absolute first, so a relative choice is resolved against the current
// folder at the time of the call.
std::string TempFolderFor(const std::string& chosen) {
    if (chosen.empty()) return GetPrivateTempFolder();
    return GetPrivateTempFolderIn(AbsoluteFolder(chosen));
}

// Only CFileException is caught, so an unusable stored folder falls back to the default;
// exceptions of any other type still propagate. An empty stored value also gives the default.
std::string TempFolderFromSettings() {
    const std::string chosen = RegReadString(RegRoot::CurrentUser, kZipOptions, kTempDir, "");
    if (!chosen.empty()) {
        try {
            return TempFolderFor(chosen);
        } catch (const CFileException&) {
            // The chosen folder is gone or no longer ours: the default serves.
        }
    }
    return GetPrivateTempFolder();
}

// tempFolder is used as given and is not recomputed here; only the chosen folder itself is stored,
// made absolute. The target's calls come in the fixed order tab width, word wrap, near, each after
// the matching setting is written.
void ApplyPreferences(const CPreferences& v, const std::string& tempFolder, CTovrinApp& app,
                      CPreferencesTarget* target) {
    app.SetTempDir(tempFolder);
    // AbsoluteFolder keeps an empty choice empty, so "use the default" is stored as an empty
    // string.
    RegWriteString(RegRoot::CurrentUser, kZipOptions, kTempDir, AbsoluteFolder(v.m_strTempZipPath));
    // Stored absolute: a relative folder would be taken from wherever the
    // program runs next, one level deeper after each save in it.
    const std::string indexFolder = AbsoluteFolder(v.m_strIndexFolder);
    app.SetIndexPath(indexFolder);
    RegWriteString(RegRoot::CurrentUser, kOptions, "IndexPath", indexFolder);
    RegWriteString(RegRoot::CurrentUser, kOptions, "editor", v.m_strEditor);
    WriteUser(kContentsView, "TabWidth", static_cast<std::uint32_t>(v.m_nTabWidth));
    if (target) target->SetTabWidth(v.m_nTabWidth);
    WriteUser(kContentsView, "WordWrap", static_cast<std::uint32_t>(v.m_nWordWrap));
    if (target) target->SetWordWrap(v.m_nWordWrap);
    // With a document, the target takes the near count, including storing it; without one, it is
    // written here so that it is not lost.
    if (target) target->SetNearCount(v.m_nNear);
    else RegWriteDword(RegRoot::CurrentUser, kOptions, "near", static_cast<std::uint32_t>(v.m_nNear));
    WriteUser(kContentsView, "Outline", v.m_bStartOutline ? 1 : 0);
    WriteUser(kContentsView, "MaxBuffer", static_cast<std::uint32_t>(v.m_nMaxBuffer));
    // Written unclamped; the 1 to 16 range is applied only when a CRecentFileList is built from
    // this value.
    WriteUser(kOptions, "Recent File Count", v.m_nFileHistory);
}
