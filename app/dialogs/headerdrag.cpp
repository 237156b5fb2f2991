#include "headerdrag.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include "core/listinteraction.h"
#include "list/filelistview.h"

namespace {
// A press this close to a divider resizes instead.
constexpr int kDividerMargin = 4;
}

CHeaderDrag::CHeaderDrag(CFileListView* list) : QObject(list), m_pList(list) {
    list->header()->viewport()->installEventFilter(this);
}

bool CHeaderDrag::eventFilter(QObject* watched, QEvent* event) {
    QHeaderView* header = m_pList->header();
    if (watched != header->viewport()) return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            if (mouse->button() != Qt::LeftButton) break;
            const int x = int(mouse->position().x());
            const int section = header->logicalIndexAt(x);
            const int left = header->sectionViewportPosition(section);
            const bool onDivider = section < 0 || x - left < kDividerMargin ||
                                   left + header->sectionSize(section) - x < kDividerMargin;
            m_bArmed = !onDivider;
            m_nSource = section;
            break;
        }
        case QEvent::MouseMove:
            if (!(mouse->buttons() & Qt::LeftButton)) {
                m_bArmed = m_bDragging = false;
                break;
            }
            if (m_bDragging) {
                m_nTarget = HeaderDropTarget(m_widths, int(mouse->position().x()));
                return true;
            }
            if (m_bArmed) {
                m_bArmed = false;
                m_bDragging = true;
                m_nTarget = m_nSource;
                m_widths.clear();
                for (int s = 0; s < header->count(); ++s) m_widths.push_back(header->sectionSize(s));
                header->viewport()->setCursor(Qt::DragMoveCursor);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_bDragging && mouse->button() == Qt::LeftButton) {
                m_bDragging = false;
                header->viewport()->unsetCursor();
                Drop(HeaderDropTarget(m_widths, int(mouse->position().x())));
                // The header would report a click too: the drop has done it all.
                return true;
            }
            m_bArmed = false;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void CHeaderDrag::Drop(int target) {
    switch (DecideHeaderDrop(m_nSource, target)) {
        case HeaderDrop::kSort:
            m_pList->List().SortByColumn(m_nSource);
            m_pList->RowsChanged();
            break;
        case HeaderDrop::kNothing:
            break;
        case HeaderDrop::kMove:
            m_pList->List().MoveColumn(m_nSource, target);
            m_pList->ColumnsChanged();
            break;
    }
}
