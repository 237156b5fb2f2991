#include "core/listinteraction.h"
#include "list/filelistview.h"
#include "qttext.h"

void CFileListView::keyboardSearch(const QString& search) {
    const std::string typed = ToCp1252(search.left(1));
    if (typed.empty()) return;
    // The search starts after the focused row; finding nothing answers the
    // row before the start, so the focus stays where it was.
    const int start = GetFocusedItem() + 1;
    const int row = FindTypeAheadRow(m_list.GetCount(), start, typed[0],
                                     [this](int r) { return m_list.GetFileName(r); });
    if (row != GetFocusedItem() && row < m_list.GetCount()) SelectItem(row);
}
