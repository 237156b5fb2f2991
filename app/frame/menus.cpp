#include "frame/menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolBar>

#include "core/commandids.h"
#include "frame/commandtable.h"

namespace {

constexpr unsigned kSeparator = 0;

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

// A small drawn glyph for the toolbar commands that have no stock icon.
QIcon GlyphIcon(const QString& glyph, QColor colour) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour.lighter(170));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(glyph.size() > 1 ? 10 : 14);
    painter.setFont(font);
    painter.setPen(colour.darker(200));
    painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

void SetIcon(CCommandTable& commands, unsigned id, const QIcon& icon) {
    if (QAction* action = commands.Action(id)) action->setIcon(icon);
}

}  // namespace

QMenu* BuildMenus(QMenuBar* bar, CCommandTable& commands) {
    using namespace cmd;
    QMenu* file = AddMenu(bar, nullptr, "&File", commands,
                          {kFileNew, kFileOpen, kFileSave, kFileSaveAs, kSeparator, kFileEdit,
                           kFileLaunch, kFilePrint, kFileCopyTo, kFileRunCommand});
    AddMenu(bar, file, "&File List", commands,
            {kFileListPrint, kFileListExport, kFileListClipboard});
    file->addSeparator();
    for (unsigned id : {kFilePrintSetup, kFilePreferences}) file->addAction(commands.Action(id));
    file->addSeparator();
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
    return file;
}

void BuildToolBar(QToolBar* bar, CCommandTable& commands) {
    using namespace cmd;
    QStyle* style = QApplication::style();
    SetIcon(commands, kFileNew, style->standardIcon(QStyle::SP_FileIcon));
    SetIcon(commands, kFileOpen, style->standardIcon(QStyle::SP_DialogOpenButton));
    SetIcon(commands, kFileSave, style->standardIcon(QStyle::SP_DialogSaveButton));
    SetIcon(commands, kEditCopy, GlyphIcon("Cp", QColor(90, 120, 200)));
    SetIcon(commands, kFilePrint, GlyphIcon("Pr", QColor(120, 120, 120)));
    SetIcon(commands, kIndexEdit, GlyphIcon("Ix", QColor(60, 150, 90)));
    SetIcon(commands, kIndexBuild, GlyphIcon("B", QColor(60, 150, 90)));
    SetIcon(commands, kIndexUpdate, GlyphIcon("U", QColor(60, 150, 90)));
    SetIcon(commands, kSearchFind, GlyphIcon("F", QColor(200, 140, 40)));
    SetIcon(commands, kSearchFindNext, GlyphIcon("\u25B6", QColor(200, 140, 40)));
    SetIcon(commands, kSearchFindPrevious, GlyphIcon("\u25C0", QColor(200, 140, 40)));
    SetIcon(commands, kFileEdit, GlyphIcon("Ed", QColor(140, 90, 170)));
    SetIcon(commands, kFileCopyTo, GlyphIcon("Co", QColor(140, 90, 170)));
    SetIcon(commands, kFileRunCommand, GlyphIcon("Rn", QColor(140, 90, 170)));
    SetIcon(commands, kViewFont, GlyphIcon("A", QColor(90, 120, 200)));
    SetIcon(commands, kViewOutline, GlyphIcon("\u2261", QColor(90, 120, 200)));
    SetIcon(commands, kIndexStop, GlyphIcon("\u25A0", QColor(200, 70, 60)));
    SetIcon(commands, kAppAbout, GlyphIcon("i", QColor(120, 120, 120)));
    SetIcon(commands, kContextHelp, GlyphIcon("?", QColor(120, 120, 120)));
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
