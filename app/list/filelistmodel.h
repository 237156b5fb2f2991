// CFileListModel: the Qt model of the results list. It shows the rows and
// shown columns of a CResultsList and builds each cell's text on request;
// it copies nothing. The list core belongs to the view; Reset tells the view
// that rows, order or columns changed. User-interface thread only.
#pragma once

#include <QAbstractTableModel>

#include "core/resultslist.h"

class CFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CFileListModel(CResultsList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reset();
    // Removes a row of the core, telling the view.
    void RemoveRow(int row);
    // The list column shown in a view section.
    int ColumnOfSection(int section) const { return m_list.GetDisplayColumn(section); }

private:
    CResultsList& m_list;
};
