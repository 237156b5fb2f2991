#include "list/filelistview.h"

CFileListView::CFileListView(QWidget* parent) : QTreeView(parent) {
    setObjectName(QStringLiteral("ResultsList"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}
