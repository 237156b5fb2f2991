/*
 * Presents a CResultsList as a flat Qt table. Each view section is mapped to a list column, and
 * each cell's text is built on every request. Rows are removed through RemoveRow, so the view is
 * told before the core changes.
 */
#include "list/filelistmodel.h"

#include "qttext.h"

CFileListModel::CFileListModel(CResultsList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list) {}

int CFileListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : m_list.GetCount();
}

int CFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.GetShownColumnCount();
}

QVariant CFileListModel::data(const QModelIndex& index, int role) const {
    // A row beyond the core's count gives an empty value instead of reading past its end.
    if (!index.isValid() || index.row() >= m_list.GetCount()) return {};
    const int column = ColumnOfSection(index.column());
    // A negative column means the section shows no list column.
    if (column < 0) return {};
    if (role == Qt::TextAlignmentRole) {
        // Rank and size are right-aligned; every other column keeps the default alignment.
        if (column == CResultsList::kRank || column == CResultsList::kSize)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // The tooltip gets the same text as the cell.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const std::string text = m_list.CellText(index.row(), column);
    switch (column) {
        case CResultsList::kName:
        case CResultsList::kType:
        case CResultsList::kFolder:
        case CResultsList::kVolume:
            // Names are raw file-system bytes; a line feed in one must not
            // make every row two lines high.
            return OnOneLine(FromPath(text));
        default: return FromMessage(text);
    }
}

QVariant CFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const int column = ColumnOfSection(section);
    if (column < 0) return {};
    return QString::fromUtf8(CResultsList::Info(column).title);
}

void CFileListModel::Reset() {
    beginResetModel();
    endResetModel();
}

void CFileListModel::RemoveRow(int row) {
    // Begun before the core row goes, so the view can still map the old row.
    beginRemoveRows({}, row, row);
    m_list.RemoveRow(row);
    endRemoveRows();
}
