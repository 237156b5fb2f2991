/*
 * Builds the argument vector for each file command and starts it. An archive member is first
 * extracted to a temporary copy. Each builder reads its setting at the call and passes it, with
 * its default and the absolute path, to CommandWithFile. RunFileAction picks the builder for the
 * action, starts it through StartProgram, and then gives the copy to the CExtractedCopies object
 * when the start succeeded, or deletes it when it failed.
 */
#include "fileactions.h"

#include "extractedcopies.h"
#include "host/commandsplit.h"
#include "host/tovrinapp.h"
#include "os/copyfile.h"
#include "os/currentfolder.h"
#include "os/launch.h"
#include "registry.h"
#include "zip/zipmember.h"
#include "zip/zipreader.h"

namespace {

std::string Setting(const char* section, const char* value) {
    // An unset value reads as an empty string.
    return RegReadString(RegRoot::CurrentUser, section, value, "");
}

}  // namespace

// The programs run in other folders of their own choosing, and a relative
// name could read as one of their options.
std::vector<std::string> LaunchArguments(const std::string& file) {
    // Open takes no setting and always uses the default viewer command.
    return {kDefaultViewerCommand, os::AbsolutePath(file)};
}

std::vector<std::string> PrintArguments(const std::string& file) {
    return CommandWithFile(Setting("options", "print"), kDefaultPrintCommand,
                           os::AbsolutePath(file));
}

std::vector<std::string> EditArguments(const std::string& file) {
    return CommandWithFile(Setting("options", "editor"), DefaultEditorCommand(),
                           os::AbsolutePath(file));
}

std::vector<std::string> QuickViewArguments(const std::string& file) {
    return CommandWithFile(Setting("Quick View", "Path"), kDefaultViewerCommand,
                           os::AbsolutePath(file));
}

bool StartProgram(const std::vector<std::string>& argv) {
    const int err = os::LaunchDetached(argv);
    if (err == 0) return true;
    // An empty argv still gets a message, just with an empty program name.
    AppMessageBox(os::LaunchFailureText(argv.empty() ? std::string() : argv.front(), err),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool RunFileAction(FileAction action, const std::string& path, const CFileIndex& index,
                   CExtractedCopies& copies) {
    if (path.empty()) return false;
    std::string file = path;
    std::string copy;
    const std::size_t pos = FindMemberArchive(path);
    if (pos != std::string::npos) {
        // Edit is refused before anything is extracted, so no copy is made and no message is
        // shown.
        if (action == FileAction::edit) return false;
        copy = ExtractZipMember(path, pos, true, index);
        if (copy.empty()) return false;
        // Print's copy stays writable. Open's and Quick View's copies are made read-only.
        if (action != FileAction::print) os::MakeReadOnly(copy);
        file = copy;
    }
    std::vector<std::string> argv;
    switch (action) {
        case FileAction::open:
            argv = LaunchArguments(file);
            break;
        case FileAction::print:
            argv = PrintArguments(file);
            break;
        case FileAction::edit:
            argv = EditArguments(file);
            break;
        case FileAction::quickView:
            argv = QuickViewArguments(file);
            break;
    }
    const bool started = StartProgram(argv);
    // A copy whose program did not start is deleted at once, because nothing will read it. Only a
    // started program's copy waits until exit.
    if (!copy.empty()) {
        if (started)
            copies.Add(copy);
        else
            DeleteExtractedCopy(copy);
    }
    return started;
}
