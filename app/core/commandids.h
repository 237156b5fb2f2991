// The main program's command ids: every item of the menus, the toolbar and
// the accelerators, and the commands a worker posts to the main frame. The
// numbers are the designed ones (help ids and stored settings use them).
// Plain constants; any thread.
#pragma once

namespace cmd {
enum : unsigned {
    // File
    kFileNew = 57600,
    kFileOpen = 57601,
    kFileSave = 57603,
    kFileSaveAs = 57604,
    kFilePrintSetup = 57606,
    kFilePrint = 57607,
    kFileMru1 = 57616,  // the recent indexes: kFileMru1 + 0 .. 15
    kAppExit = 57665,
    kFileEdit = 32782,
    kFileLaunch = 32783,
    kFilePreferences = 32789,
    kFileListPrint = 32797,
    kFileListExport = 32798,
    kFileCopyTo = 32802,
    kFileRunCommand = 32815,
    kFileListClipboard = 32819,
    // Edit
    kEditCopy = 57634,
    kEditSelectAll = 57642,
    kEditExport = 32801,
    // Search
    kSearchFind = 32773,
    kSearchFindNext = 32775,
    kSearchQuickFind = 32790,
    kSearchFindPrevious = 32794,
    // Index
    kIndexBuild = 32771,
    kIndexUpdate = 32776,
    kIndexEdit = 32778,
    kIndexStop = 32785,
    kIndexWordCount = 32816,
    kIndexImportSkipWords = 32818,
    // View
    kViewToolBar = 59392,
    kViewStatusBar = 59393,
    kViewFont = 32784,
    kViewInternational = 32791,
    kViewNextFile = 32792,
    kViewPreviousFile = 32793,
    kViewQuickView = 32795,
    kViewAutoQuickView = 32796,
    kViewDosText = 32799,
    kViewOutline = 32800,
    kViewHideHtml = 32803,
    kColumnName = 32806,
    kColumnFolder = 32807,
    kColumnType = 32808,
    kColumnModified = 32809,
    kColumnSize = 32810,
    kColumnRank = 32811,
    kColumnAttributes = 32812,
    kColumnVolume = 32813,
    // Help
    kAppAbout = 57664,
    kHelpFinder = 57667,
    kHelpUsing = 57668,  // the getting-started page
    kContextHelp = 57669,
    // Posted by the worker and the hand-over
    kBuildFinished = 32786,
    kShowStatus = 32788,
    kUpdateFinished = 40001,
    kSecondInvocation = 59394,
};
constexpr unsigned kRecentFileCount = 16;
}  // namespace cmd
