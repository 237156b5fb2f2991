// CFileListView: the results list, the upper pane of the main window. A
// QTreeView in report style over the results-list model; it forwards the
// focused row's file to the search driver, and offers the selected rows and
// a context-menu hook to the file actions.
// Owned by the main frame's splitter. User-interface thread only.
#pragma once

#include <QTreeView>

class CFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit CFileListView(QWidget* parent = nullptr);
};
