// CFileListView: the results list, the upper pane of the main window. A
// QTreeView in report style over CFileListModel; it owns the list core
// (entries, columns, sort keys) and its model. A change of the focused row
// is reported (the search driver shows that file), and so are a double
// click and Enter on a row (it is opened); header clicks sort; a
// sort keeps the selected and focused entries, a column change the
// selected and focused rows, and both the columns scrolled to; every
// width the user drags is the core's at once; the columns' layout and
// widths are read at start and saved when the window closes; the font of
// its own is the one the index stores; taller rows or a shorter pane never
// hide the focused row. For the file
// actions it gives the selected rows, their records and paths, removes a
// row, and reports a context-menu request (a right click, the menu key or
// Shift+F10) with the row it is for.
// Owned by the main frame's splitter. User-interface thread only.
#pragma once

#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

#include "base/logfont.h"
#include "core/resultslist.h"

class CFileListModel;

class CFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit CFileListView(QWidget* parent = nullptr);
    ~CFileListView() override;

    CResultsList& List() { return m_list; }
    const CResultsList& List() const { return m_list; }
    CFileListModel* Model() const { return m_pModel; }

    // The core holds other rows now (a search filled it): shown afresh.
    void RowsChanged();
    // The core's columns moved (their number is the same); the rows stay
    // selected and focused.
    void ColumnsChanged();
    void ClearList();
    // A header click on display position s (reverses or takes the first
    // key); the selected and focused entries stay so, wherever they land.
    void SortByColumn(int section);

    int GetFocusedItem() const;
    // Focuses, selects and shows a row (the focus change is reported).
    void SelectItem(int row);
    // Selected rows in ascending order.
    std::vector<int> SelectedRows() const;
    std::vector<SearchHit> SelectedHits() const;
    std::vector<std::string> SelectedPaths() const;
    // Removes a shown row; the selection moves with the rows after it.
    void RemoveRow(int row);

    void ToggleColumn(int column);

    // The list's own font, chosen by the user or stored with an index, as
    // the 60-byte record the index keeps: GetListFont copies it to out and
    // answers whether there is one; SetListFont makes it the list's font.
    bool GetListFont(LogFont* out) const;
    void SetListFont(const LogFont& font);
    // frameWidth: what the default column widths are shares of.
    void LoadSettings(int frameWidth);
    void SaveSettings();

    void SetTabHandler(std::function<void()> handler) { m_tabHandler = std::move(handler); }
    // Type-ahead: the first typed character finds the next row whose name
    // begins with it (filelistview_typeahead.cpp).
    void keyboardSearch(const QString& search) override;
    // A row spans every column: showing one moves the rows only, and the
    // columns the user scrolled to stay.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void SetPauseHandler(std::function<void()> handler) { m_pauseHandler = std::move(handler); }

signals:
    void focusedRowChanged(int row);
    // A sort moved the rows; the focused entry may stand in another row.
    void rowsSorted();
    // A right click or the menu key: global position and the row (-1: none).
    void contextMenuRequested(const QPoint& globalPos, int row);
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Taller rows (a new font or style) or less room for them never hide
    // the focused row.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyWidths();
    void StoreWidths();
    void UpdateSortIndicator();
    // Scrolls the focused row into view.
    void ShowFocusedRow();
    // Shows the core's rows anew (header widths from the core), then
    // selects the given rows and focuses current without reporting it: the
    // file on show stays as it is.
    void ShowAgain(const std::vector<int>& selected, int current);

    CResultsList m_list;
    CFileListModel* m_pModel;
    std::function<void()> m_tabHandler;
    std::function<void()> m_pauseHandler;
    bool m_bSettingsLoaded = false;
    // Set while the model or the header is changed by program: the focus
    // and the widths it passes through are not the user's.
    bool m_bQuiet = false;
    LogFont m_logFont;
    bool m_bCustomFont = false;
};
