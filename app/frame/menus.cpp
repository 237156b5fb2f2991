/*
 * Builds the main window's menu bar and toolbar from the QActions that a CCommandTable gives for
 * each command id. AddMenu makes a top-level menu or a submenu and fills it from an id list, in
 * which kSeparator marks a separator, then hands the menu to the table's WatchMenu. BuildMenus
 * sets the command icons before any action is placed. It then adds more items to File and View
 * after their AddMenu calls, so those items come after the submenus made inside them.
 */
#include "frame/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "core/commandids.h"
#include "frame/commandicons.h"
#include "frame/commandtable.h"

namespace {

// Zero in an id list means a separator, so no command with id 0 can be listed as an item.
constexpr unsigned kSeparator = 0;

// With a parent the menu becomes that menu's submenu, placed after the parent's items so far;
// without one it goes on the bar. An id whose Action is null is skipped without a gap.
QMenu* AddMenu(QMenuBar* bar, QMenu* parent, const char* title, CCommandTable& commands,
               std::initializer_list<unsigned> ids) {
    QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(title))
                         : bar->addMenu(QString::fromUtf8(title));
    for (unsigned id : ids) {
        if (id == kSeparator)
            menu->addSeparator();
        else if (QAction* action = commands.Action(id))
            menu->addAction(action);
    }
    commands.WatchMenu(menu);
    return menu;
}

}  // namespace

QMenu* BuildMenus(QMenuBar* bar, CCommandTable& commands) {
    using namespace cmd;
    SetCommandIcons(commands);
    QMenu* file = AddMenu(bar, nullptr, "&File", commands,
                          {kFileNew, kFileOpen, kFileSave, kFileSaveAs, kSeparator, kFileEdit,
                           kFileLaunch, kFilePrint, kFileCopyTo, kFileRunCommand});
    // Made after kFileRunCommand, so the File List submenu follows it, ahead of the separator
    // added next.
    AddMenu(bar, file, "&File List", commands,
            {kFileListPrint, kFileListExport, kFileListClipboard});
    file->addSeparator();
    for (unsigned id : {kFilePrintSetup, kFilePreferences}) file->addAction(commands.Action(id));
    file->addSeparator();
    // The recent slots use consecutive ids: with a count of 4 they are kFileMru1 to kFileMru1 + 3.
    // Each starts hidden, so an unused slot takes no room in the menu.
    for (unsigned i = 0; i < kRecentFileCount; ++i) {
        QAction* recent = commands.Action(kFileMru1 + i);
        recent->setVisible(false);
        file->addAction(recent);
    }
    file->addSeparator();
    file->addAction(commands.Action(kAppExit));

    AddMenu(bar, nullptr, "&Edit", commands, {kEditCopy, kEditExport, kSeparator, kEditSelectAll});
    AddMenu(bar, nullptr, "&Search", commands,
            {kSearchFind, kSearchFindNext, kSearchFindPrevious, kSeparator, kSearchQuickFind});
    AddMenu(bar, nullptr, "&Index", commands,
            {kIndexEdit, kIndexBuild, kIndexUpdate, kIndexStop, kSeparator, kIndexWordCount,
             kIndexImportSkipWords});
    QMenu* view = AddMenu(bar, nullptr, "&View", commands, {kViewToolBar, kViewStatusBar});
    AddMenu(bar, view, "&Columns", commands,
            {kColumnName, kColumnRank, kColumnType, kColumnFolder, kColumnModified, kColumnSize,
             kColumnAttributes, kColumnVolume});
    // These follow the Columns submenu. The separator rule is the same as in AddMenu.
    for (unsigned id : std::initializer_list<unsigned>{kSeparator, kViewFont, kViewOutline, kViewHideHtml, kViewInternational,
                        kViewDosText, kSeparator, kViewQuickView, kViewAutoQuickView, kSeparator,
                        kViewNextFile, kViewPreviousFile}) {
        if (id == kSeparator)
            view->addSeparator();
        else
            view->addAction(commands.Action(id));
    }
    AddMenu(bar, nullptr, "&Help", commands,
            {kHelpFinder, kHelpUsing, kContextHelp, kSeparator, kAppAbout});
    // Handed back so the caller can reach the recent slots placed in File.
    return file;
}

void BuildToolBar(QToolBar* bar, CCommandTable& commands) {
    using namespace cmd;
    // The size the themes draw their toolbar icons for.
    bar->setIconSize(QSize(22, 22));
    // Zero in this list is a toolbar separator, as in the menus.
    for (unsigned id : std::initializer_list<unsigned>{kFileNew, kFileOpen, kFileSave, kSeparator, kEditCopy, kSeparator,
                        kFilePrint, kSeparator, kIndexEdit, kIndexBuild, kIndexUpdate, kSeparator,
                        kSearchFind, kSearchFindNext, kSearchFindPrevious, kSeparator, kFileEdit,
                        kFileCopyTo, kFileRunCommand, kSeparator, kViewFont, kViewOutline,
                        kSeparator, kIndexStop, kSeparator, kAppAbout, kContextHelp}) {
        if (id == kSeparator)
            bar->addSeparator();
        else
            bar->addAction(commands.Action(id));
    }
}
