// The designed commands: menu texts, accelerators and toolbar tooltips. A
// menu text with a tab shows the designed key text after it, in place of the
// toolkit's rendering of the shortcuts (which would leave out F2 of Find).
#include "core/commandids.h"
#include "frame/commandtable.h"

namespace {

// Two overloads let the entries pass either a key combined with modifiers or a bare key.
QKeySequence Key(QKeyCombination key) { return QKeySequence(key); }
QKeySequence Key(Qt::Key key) { return QKeySequence(key); }

// Each entry gives the id, the menu text, its shortcuts, the toolbar tooltip and a flag. The flag
// is true only for the toolbar and status bar toggles, the column entries, Outline, Hide HTML
// Tags, International Characters, DOS Style Text Files and Automatic Quickview.
std::vector<CommandDefinition> MakeDefinitions() {
    using namespace cmd;
    // Short names for the modifiers that the entries below combine with |.
    const auto ctrl = Qt::CTRL, alt = Qt::ALT, shift = Qt::SHIFT;
    // New and Open take the platform's standard key sequences, so their menu texts carry no key
    // text. Find binds both Ctrl+F and F2 and its text names both. Outline binds both numpad plus
    // and numpad minus, while its text names only plus.
    std::vector<CommandDefinition> defs = {
        {kFileNew, "&New Index", {QKeySequence::New}, "New", false},
        {kFileOpen, "&Open Index...", {QKeySequence::Open}, "Open", false},
        {kFileSave, "&Save Index\tCtrl+S", {Key(ctrl | Qt::Key_S)}, "Save", false},
        {kFileSaveAs, "Save Index &As...", {}, "", false},
        {kFileEdit, "&Edit\tCtrl+E", {Key(ctrl | Qt::Key_E)}, "Text Edit", false},
        {kFileLaunch, "&Launch\tCtrl+L", {Key(ctrl | Qt::Key_L)}, "", false},
        {kFilePrint, "&Print...\tCtrl+P", {Key(ctrl | Qt::Key_P)}, "", false},
        {kFileCopyTo, "&Copy To...\tF8", {Key(Qt::Key_F8)}, "File Copy", false},
        {kFileRunCommand,
         "R&un Command With...\tCtrl-R",
         {Key(ctrl | Qt::Key_R)},
         "Run Command on files",
         false},
        {kFileListPrint, "&Print File List...\tAlt-P", {Key(alt | Qt::Key_P)}, "", false},
        {kFileListExport, "&Export File List...\tAlt-X", {Key(alt | Qt::Key_X)}, "", false},
        {kFileListClipboard, "&Copy to Clipboard\tAlt-C", {Key(alt | Qt::Key_C)}, "", false},
        {kFilePrintSetup, "Print Set&up...", {}, "", false},
        {kFilePreferences, "Pre&ferences...", {}, "", false},
        {kAppExit, "E&xit", {}, "", false},
        {kEditCopy, "&Copy", {Key(ctrl | Qt::Key_C)}, "Copy", false},
        {kEditExport, "E&xport", {Key(ctrl | Qt::Key_X)}, "", false},
        {kEditSelectAll, "&Select All\tCtrl-A", {Key(ctrl | Qt::Key_A)}, "", false},
        {kSearchFind,
         "&Find...\tCtrl+F or F2",
         {Key(ctrl | Qt::Key_F), Key(Qt::Key_F2)},
         "Find...",
         false},
        {kSearchFindNext, "Find &Next\tF3", {Key(Qt::Key_F3)}, "Find Next", false},
        {kSearchFindPrevious,
         "Find &Previous\tShift+F3",
         {Key(shift | Qt::Key_F3)},
         "Find Previous",
         false},
        {kSearchQuickFind, "&Quick Find\tF4", {Key(Qt::Key_F4)}, "", false},
        {kIndexEdit, "&Edit...\tCtrl+I", {Key(ctrl | Qt::Key_I)}, "Index...", false},
        {kIndexBuild, "&Build\tCtrl+B", {Key(ctrl | Qt::Key_B)}, "Build Index", false},
        {kIndexUpdate, "&Update\tCtrl+U", {Key(ctrl | Qt::Key_U)}, "Update", false},
        {kIndexStop, "&Stop", {Key(Qt::Key_Escape)}, "Stop", false},
        {kIndexWordCount, "&Create Word Count File", {}, "", false},
        {kIndexImportSkipWords, "Import Skip Words", {}, "", false},
        {kViewToolBar, "&Toolbar", {}, "", true},
        {kViewStatusBar, "&Status Bar", {}, "", true},
        {kColumnName, "&Name", {}, "", true},
        {kColumnRank, "&Rank", {}, "", true},
        {kColumnType, "&Extension", {}, "", true},
        {kColumnFolder, "&Folder", {}, "", true},
        {kColumnModified, "&Modified Time", {}, "", true},
        {kColumnSize, "&Size", {}, "", true},
        {kColumnAttributes, "&Attributes", {}, "", true},
        {kColumnVolume, "&Volume", {}, "", true},
        {kViewFont, "&Font", {}, "Font", false},
        {kViewOutline,
         "&Outline\tNumpad +",
         {Key(Qt::KeypadModifier | Qt::Key_Plus), Key(Qt::KeypadModifier | Qt::Key_Minus)},
         "Outline",
         true},
        {kViewHideHtml, "&Hide HTML Tags", {}, "", true},
        {kViewInternational, "All &International Characters", {}, "", true},
        {kViewDosText, "&DOS Style Text Files", {}, "", true},
        {kViewQuickView, "&Quick View\tCtrl Q", {Key(ctrl | Qt::Key_Q)}, "", false},
        {kViewAutoQuickView, "&Automatic Quickview\tCtrl M", {Key(ctrl | Qt::Key_M)}, "", true},
        {kViewNextFile, "&Next File\tCtrl PgDn", {Key(ctrl | Qt::Key_PageDown)}, "", false},
        {kViewPreviousFile, "&Previous File\tCtrl PgUp", {Key(ctrl | Qt::Key_PageUp)}, "", false},
        {kHelpFinder, "&Help Topics", {Key(Qt::Key_F1)}, "", false},
        {kHelpUsing, "&Getting Started", {}, "", false},
        {kContextHelp, "What's &This?", {Key(shift | Qt::Key_F1)}, "Help", false},
        {kAppAbout, "&About Tovrin...", {}, "About", false},
    };
    // Appends kRecentFileCount entries with consecutive ids starting at kFileMru1, each with empty
    // text and no keys or tooltip. With a count of 4 they would be kFileMru1 through kFileMru1 +
    // 3.
    for (unsigned i = 0; i < kRecentFileCount; ++i)
        defs.push_back({kFileMru1 + i, "", {}, "", false});
    return defs;
}

}  // namespace

const std::vector<CommandDefinition>& CommandDefinitions() {
    // Built once on the first call, with thread-safe static initialisation, and kept for the rest
    // of the program, so callers may hold on to the reference.
    static const std::vector<CommandDefinition> defs = MakeDefinitions();
    return defs;
}
