/*
 * Decides which main-window commands a running worker disables, using a fixed table of command
 * ids, and when File/Edit may act on the focused file.
 */
#include "commandrules.h"

#include <algorithm>
#include <iterator>

#include "commandids.h"
#include "zip/zipmember.h"

bool IsDisabledWhileBusy(unsigned id) {
    using namespace cmd;
    static constexpr unsigned kBusyDisabled[] = {
        kFileNew,       kFileOpen,         kFileSave,           kFileSaveAs,
        kIndexEdit,     kIndexBuild,       kIndexUpdate,        kSearchFind,
        kSearchFindNext, kSearchFindPrevious, kIndexWordCount,  kIndexImportSkipWords,
        kFileEdit,      kFileLaunch,       kFilePrint,          kFileCopyTo,
        kFileRunCommand, kFileListPrint,   kFileListExport,     kFileListClipboard,
    };
    // This is a linear search over twenty ids; any id not listed, Stop included, stays enabled.
    return std::find(std::begin(kBusyDisabled), std::end(kBusyDisabled), id) !=
           std::end(kBusyDisabled);
}

bool IsOneRowSelected(int selectedRows) { return selectedRows == 1; }

bool CanEditFile(int selectedRows, const std::string& currentFile) {
    // npos from FindMemberArchive is read as the path naming no archive member.
    return IsOneRowSelected(selectedRows) && FindMemberArchive(currentFile) == std::string::npos;
}
