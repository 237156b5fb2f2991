#include "list/filelistview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <unordered_map>

#include "fontmapping.h"
#include "list/filelistmodel.h"

CFileListView::CFileListView(QWidget* parent)
    : QTreeView(parent), m_pModel(new CFileListModel(m_list, this)) {
    setObjectName(QStringLiteral("ResultsList"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setModel(m_pModel);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &CFileListView::SortByColumn);
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (m_bQuiet || size <= 0 || section >= m_list.GetShownColumnCount()) return;
        const int column = m_list.GetDisplayColumn(section);
        if (column >= 0) m_list.SetWidth(column, size);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && !m_bQuiet) emit focusedRowChanged(current.row());
            });
}

CFileListView::~CFileListView() = default;

void CFileListView::RowsChanged() { ShowAgain({}, -1); }

void CFileListView::ColumnsChanged() { ShowAgain(SelectedRows(), GetFocusedItem()); }

void CFileListView::ClearList() {
    m_list.Clear();
    RowsChanged();
}

void CFileListView::SortByColumn(int section) {
    // A long list takes a while to sort and show again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The entries move: remember them by their records, not their rows.
    std::unordered_map<std::uint32_t, bool> selected;
    for (int row : SelectedRows()) selected[m_list.Entry(row).pFile] = true;
    const int focused = GetFocusedItem();
    const std::uint32_t focusedRecord = focused >= 0 ? m_list.Entry(focused).pFile : 0;
    m_list.SortByColumn(section);
    std::vector<int> rows;
    int current = -1;
    for (int row = 0; row < m_list.GetCount(); ++row) {
        const std::uint32_t record = m_list.Entry(row).pFile;
        if (selected.count(record)) rows.push_back(row);
        if (focusedRecord != 0 && record == focusedRecord) current = row;
    }
    ShowAgain(rows, current);
    QApplication::restoreOverrideCursor();
    emit rowsSorted();
}

void CFileListView::ShowAgain(const std::vector<int>& selected, int current) {
    const bool quiet = m_bQuiet;
    m_bQuiet = true;
    // A reset takes the header back to its first column; the user's header
    // click was on the columns scrolled to.
    const int across = horizontalScrollBar()->value();
    m_pModel->Reset();
    ApplyWidths();
    UpdateSortIndicator();
    const int columns = m_pModel->columnCount();
    if (columns > 0) {
        // Runs of neighbouring rows make one range each.
        QItemSelection selection;
        for (std::size_t i = 0; i < selected.size();) {
            std::size_t j = i;
            while (j + 1 < selected.size() && selected[j + 1] == selected[j] + 1) ++j;
            selection.select(m_pModel->index(selected[i], 0), m_pModel->index(selected[j], columns - 1));
            i = j + 1;
        }
        if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        if (current >= 0 && current < m_list.GetCount()) {
            const QModelIndex index = m_pModel->index(current, 0);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            scrollTo(index);
        }
    }
    updateGeometries();
    horizontalScrollBar()->setValue(across);
    m_bQuiet = quiet;
}

int CFileListView::GetFocusedItem() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CFileListView::SelectItem(int row) {
    if (row < 0 || row >= m_list.GetCount()) return;
    const QModelIndex index = m_pModel->index(row, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

std::vector<int> CFileListView::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<SearchHit> CFileListView::SelectedHits() const {
    std::vector<SearchHit> hits;
    for (int row : SelectedRows()) hits.push_back(m_list.Entry(row));
    return hits;
}

std::vector<std::string> CFileListView::SelectedPaths() const {
    std::vector<std::string> paths;
    for (int row : SelectedRows()) paths.push_back(m_list.GetFilePath(row));
    return paths;
}

void CFileListView::RemoveRow(int row) {
    if (row < 0 || row >= m_list.GetCount()) return;
    m_pModel->RemoveRow(row);
}

void CFileListView::ToggleColumn(int column) {
    // Taken first: a row counts as selected when all its columns are.
    const std::vector<int> rows = SelectedRows();
    const int current = GetFocusedItem();
    m_list.ToggleColumn(column);
    ShowAgain(rows, current);
}

bool CFileListView::GetListFont(LogFont* out) const {
    if (m_bCustomFont) *out = m_logFont;
    return m_bCustomFont;
}

void CFileListView::SetListFont(const LogFont& font) {
    m_bCustomFont = true;
    m_logFont = font;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Made from the record, so what is shown is what the index will keep.
    setFont(FontFromLogFont(font));
    QApplication::restoreOverrideCursor();
}

void CFileListView::LoadSettings(int frameWidth) {
    m_list.LoadSettings(std::max(frameWidth, 600));
    m_bSettingsLoaded = true;
    RowsChanged();
}

void CFileListView::SaveSettings() {
    if (!m_bSettingsLoaded) return;
    StoreWidths();
    m_list.SaveSettings();
}

void CFileListView::ApplyWidths() {
    const bool quiet = m_bQuiet;
    m_bQuiet = true;
    for (int s = 0; s < m_list.GetShownColumnCount(); ++s) {
        const int column = m_list.GetDisplayColumn(s);
        if (column >= 0) header()->resizeSection(s, std::max(10, m_list.GetWidth(column)));
    }
    m_bQuiet = quiet;
}

void CFileListView::StoreWidths() {
    const int sections = header()->count();
    for (int s = 0; s < sections && s < m_list.GetShownColumnCount(); ++s) {
        const int column = m_list.GetDisplayColumn(s);
        if (column >= 0 && header()->sectionSize(s) > 0) m_list.SetWidth(column, header()->sectionSize(s));
    }
}

void CFileListView::UpdateSortIndicator() {
    const int key = m_list.GetSortKey(0);
    for (int s = 0; s < m_list.GetShownColumnCount(); ++s)
        if (m_list.GetDisplayColumn(s) == key) {
            header()->setSortIndicator(s, m_list.IsSortDescending(0) ? Qt::DescendingOrder
                                                                     : Qt::AscendingOrder);
            return;
        }
    header()->setSortIndicator(-1, Qt::AscendingOrder);
}

void CFileListView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && m_tabHandler) {
        m_tabHandler();
        return;
    }
    if (event->key() == Qt::Key_Pause && m_pauseHandler) {
        m_pauseHandler();
        return;
    }
    // Shift+F10 is the keyboard's other way to a context menu, beside the
    // menu key: the menu of the selection opens at the focused row.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menu);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && GetFocusedItem() >= 0) {
        emit rowActivated(GetFocusedItem());
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CFileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a double click opens a row: a desktop set to open items on a
    // single click would else launch every file the user looks at.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid()) emit rowActivated(index.row());
}

bool CFileListView::focusNextPrevChild(bool next) {
    if (m_tabHandler) return false;
    return QTreeView::focusNextPrevChild(next);
}

void CFileListView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    // The rows keep their place at the top while they grow, so the focused
    // one may have slid out below.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        ShowFocusedRow();
}

void CFileListView::resizeEvent(QResizeEvent* event) {
    // The room for the rows shrinks (a scroll bar or a taller header came,
    // the pane was made smaller): a focused row that was shown stays shown.
    const QModelIndex current = currentIndex();
    const QRect row = current.isValid() ? visualRect(current) : QRect();
    const bool wasShown = row.isValid() && event->oldSize().isValid() && row.top() >= 0 &&
                          row.bottom() < event->oldSize().height();
    QTreeView::resizeEvent(event);
    if (wasShown && event->size().height() < event->oldSize().height()) ShowFocusedRow();
}

void CFileListView::ShowFocusedRow() {
    const QModelIndex current = currentIndex();
    if (current.isValid()) scrollTo(current);
}

void CFileListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int across = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(across);
}

void CFileListView::mousePressEvent(QMouseEvent* event) {
    // A right click below the rows keeps the selection its menu is for.
    if (event->button() == Qt::RightButton && !indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CFileListView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
        emit contextMenuRequested(event->globalPos(), index.isValid() ? index.row() : -1);
        return;
    }
    // From the keyboard the menu opens on the focused row, inside the list
    // even when the row's first cell lies left of the columns scrolled to.
    const QModelIndex current = currentIndex();
    QPoint at(0, 0);
    if (current.isValid()) {
        scrollTo(current);
        const QRect row = visualRect(current);
        at = QPoint(std::clamp(row.center().x(), 0, viewport()->width() - 1), row.center().y());
    }
    emit contextMenuRequested(viewport()->mapToGlobal(at), current.isValid() ? current.row() : -1);
}
