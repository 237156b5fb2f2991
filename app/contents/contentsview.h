// CContentsView: the contents pane, the lower pane of the main window. A
// QAbstractScrollArea that draws the display text of its CContentsCore
// (single bytes shown through our own Windows-1252 table, kerning off),
// keeps the top line and the selection as offsets into that text, and finds
// and shows the hits of the search phrase.
// Owned by the main frame's splitter; the document link given to the core
// must outlive it. User-interface thread only.
#pragma once

#include <QAbstractScrollArea>

#include "contentscore.h"

class CContentsView : public QAbstractScrollArea, public CContentsCore {
    Q_OBJECT
public:
    explicit CContentsView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnTextReplaced() override;

private:
    std::size_t m_nTop = 0;
};
