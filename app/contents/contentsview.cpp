#include "contents/contentsview.h"

#include <QPainter>

#include "qttext.h"

CContentsView::CContentsView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ContentsPane"));
    setFocusPolicy(Qt::StrongFocus);
    ClearContents();
}

void CContentsView::OnTextReplaced() {
    m_nTop = 0;
    viewport()->update();
}

void CContentsView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    const std::string_view text = GetTextView();
    const int lineHeight = std::max(1, fontMetrics().height());
    int y = 0;
    std::size_t pos = m_nTop;
    while (pos < text.size() && y < viewport()->height()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        painter.drawText(5, y + fontMetrics().ascent(),
                         FromCp1252(std::string(text.substr(pos, std::min<std::size_t>(end - pos, 241)))));
        y += lineHeight;
        pos = end + 1;
    }
}
