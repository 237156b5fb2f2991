/*
 * Runs the start-up steps in a fixed order: the temp folder (with leftovers removed), then the
 * program folder, the version text and last the index path. Each folder step catches its own file
 * error, so a failure leaves that value unset and the later steps still run. The index folder
 * defaults to the data folder's "indexes", and a stored "Options" "IndexPath" overrides it.
 */
#include "startsettings.h"

#include "base/exceptions.h"
#include "host/folders.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "os/xdg.h"
#include "preferences.h"
#include "registry.h"
#include "store/savecommit.h"
#include "tovrindoc.h"

namespace {

constexpr unsigned kVersionText = 40004;
constexpr unsigned kNoIndexFolder = 40062;

}  // namespace

void InitStartSettings(CTovrinApp& host) {
    try {
        // The folder chosen in Preferences holds our private sub-folder.
        host.SetTempDir(TempFolderFromSettings());
        // Store files of runs that were killed would otherwise stay for ever.
        RemoveTemporaryLeftovers(host.GetTempDir());
    } catch (const CFileException&) {
        // Archive members cannot be shown; everything else still works.
    }
    try {
        std::string folder = GetExecutableFolder();
        // Drops one trailing slash but keeps a bare root: "/opt/app/" becomes "/opt/app", while
        // "/" stays.
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        host.SetProgramFolder(folder);
        RegWriteString(RegRoot::CurrentUser, "Settings", "Path", folder);
    } catch (const CFileException&) {
    }
    RegWriteString(RegRoot::LocalMachine, "Settings", "Version", LoadAppString(kVersionText));
    std::string indexes;
    try {
        indexes = GetDataFolder() + "indexes";
    } catch (const CFileException&) {
        // Uses the program folder set above, so this step must come after that block.
        indexes = host.GetProgramFolder() + "/indexes";
    }
    host.SetIndexPath(RegReadString(RegRoot::CurrentUser, "Options", "IndexPath", indexes));
}

void EnsureIndexFolder(const CTovrinApp& host) {
    const std::string& folder = host.GetIndexPath();
    int err = 0;
    // A failure only shows a message; the caller goes on.
    if (!CreateFolderPath(folder, 0777, err)) AppMessageBox(LoadAppString(kNoIndexFolder) + folder);
}

bool WriteCommandLineWordCount(CTovrinDoc& doc, const CTovrinApp& host) {
    EnsureIndexFolder(host);
    std::string folder = host.GetIndexPath();
    // An empty path adds no slash, which leaves the bare name "tovCount.txt".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return doc.CreateWordCountFile(folder + "tovCount.txt", 0.0);
}
