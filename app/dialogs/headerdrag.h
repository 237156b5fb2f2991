// CHeaderDrag: moving a results-list column by dragging its header. A press
// on a header item (not on a divider) arms it; the next move with the button
// held starts the drag, with a mark where the column would land; the drop
// moves the column, does nothing just right of itself, and on its own place
// sorts by it once (the click the header would report as well is eaten).
// Installed on the list's header by the view commands; user-interface thread.
#pragma once

#include <QObject>
#include <vector>

class QWidget;

class CFileListView;

class CHeaderDrag : public QObject {
    Q_OBJECT
public:
    explicit CHeaderDrag(CFileListView* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMark(int target);
    void Drop(int target);

    CFileListView* m_pList;
    QWidget* m_pMark;  // owned by the header's viewport
    bool m_bArmed = false;
    bool m_bDragging = false;
    int m_nSource = 0;
    int m_nTarget = 0;
    std::vector<int> m_widths;
};
