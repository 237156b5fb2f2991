#include "headerdrag.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "core/listinteraction.h"
#include "list/filelistview.h"

namespace {
// A press this close to a divider resizes instead.
constexpr int kDividerMargin = 4;
// The drop mark: a small triangle pointing down at the header's bottom
// edge, its tip on the left edge of the item where the column would land.
constexpr int kMarkHalfWidth = 4;
constexpr int kMarkHeight = 8;

class CDropMark : public QWidget {
public:
    explicit CDropMark(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("HeaderDropMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(2 * kMarkHalfWidth + 1, kMarkHeight + 1);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        const int tip = kMarkHalfWidth;
        painter.drawPolygon(QPolygon({QPoint(tip, kMarkHeight), QPoint(tip - 3, kMarkHeight - 7),
                                      QPoint(tip + 3, kMarkHeight - 7)}));
    }
};

}  // namespace

CHeaderDrag::CHeaderDrag(CFileListView* list)
    : QObject(list), m_pList(list), m_pMark(new CDropMark(list->header()->viewport())) {
    list->header()->viewport()->installEventFilter(this);
}

// Targets and the mark are counted in the header's content, which the
// viewport shows from the header's offset on when the list is scrolled sideways.
void CHeaderDrag::ShowMark(int target) {
    int left = -m_pList->header()->offset();
    for (int i = 0; i < target && i < int(m_widths.size()); ++i) left += m_widths[std::size_t(i)];
    const int h = m_pList->header()->viewport()->height();
    m_pMark->move(left - kMarkHalfWidth, h - 1 - kMarkHeight);
    m_pMark->show();
    m_pMark->raise();
}

bool CHeaderDrag::eventFilter(QObject* watched, QEvent* event) {
    // The list is not asked for its header before a mouse event: while it
    // is being destroyed its last events still pass here.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    QHeaderView* header = m_pList->header();
    if (watched != header->viewport()) return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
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
                m_pMark->hide();
                break;
            }
            if (m_bDragging) {
                const int target =
                    HeaderDropTarget(m_widths, int(mouse->position().x()) + header->offset());
                if (target != m_nTarget) {
                    m_nTarget = target;
                    ShowMark(target);
                }
                return true;
            }
            if (m_bArmed) {
                m_bArmed = false;
                m_bDragging = true;
                m_nTarget = m_nSource;
                m_widths.clear();
                for (int s = 0; s < header->count(); ++s) m_widths.push_back(header->sectionSize(s));
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_bDragging && mouse->button() == Qt::LeftButton) {
                m_bDragging = false;
                m_pMark->hide();
                Drop(HeaderDropTarget(m_widths, int(mouse->position().x()) + header->offset()));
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
            m_pList->SortByColumn(m_nSource);
            break;
        case HeaderDrop::kNothing:
            break;
        case HeaderDrop::kMove:
            m_pList->List().MoveColumn(m_nSource, target);
            m_pList->ColumnsChanged();
            break;
    }
}
