#include "listprinter.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "core/listinteraction.h"

namespace {

// The left margin of the text, as the list has always been printed.
constexpr int kLeft = 100;
// A cell that is cut rather than wrapped loses characters: wrap anywhere.
constexpr int kCellFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

struct Layout {
    std::vector<int> lefts;   // of each column, from the page's left edge
    std::vector<int> widths;  // room for the text, the gap taken off
};

// The columns as wide as their titles and widest cells need, within the page.
Layout LayOut(const QFontMetrics& fm, const CPrintedList& list, int pageWidth) {
    const int gap = fm.horizontalAdvance(QStringLiteral("  "));
    const std::size_t n = std::size_t(list.titles.size());
    std::vector<int> needed(n, 0);
    // Measured as the cell is laid out when drawn, and a pixel more for
    // the fractions: a cell given what it needs keeps its last character.
    auto measure = [&](const QString& row) {
        const QStringList cells = row.split('\t');
        for (std::size_t i = 0; i < n && i < std::size_t(cells.size()); ++i) {
            const QRect text = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), kCellFlags, cells[int(i)]);
            needed[i] = std::max(needed[i], text.width() + 1 + gap);
        }
    };
    measure(list.titles.join('\t'));
    for (const QString& row : list.rows) measure(row);
    std::vector<int> shown = list.widths;
    shown.resize(n, 0);
    const std::vector<int> widths = FitPrintColumns(needed, shown, pageWidth - kLeft);
    Layout layout;
    int x = kLeft;
    for (int w : widths) {
        layout.lefts.push_back(x);
        layout.widths.push_back(std::max(1, w - gap));
        x += w;
    }
    return layout;
}

// The height a row takes with its cells wrapped in their columns.
int RowHeight(const QFontMetrics& fm, const Layout& layout, const QString& text) {
    const QStringList cells = text.split('\t');
    int height = fm.height();
    for (std::size_t i = 0; i < layout.widths.size() && i < std::size_t(cells.size()); ++i)
        height = std::max(height, fm.boundingRect(QRect(0, 0, layout.widths[i], 1 << 20), kCellFlags,
                                                  cells[int(i)])
                                      .height());
    return height;
}

void DrawRow(QPainter& painter, const Layout& layout, int y, int height, const QString& text) {
    const QStringList cells = text.split('\t');
    for (std::size_t i = 0; i < layout.widths.size() && i < std::size_t(cells.size()); ++i)
        painter.drawText(QRect(layout.lefts[i], y, layout.widths[i], height), kCellFlags, cells[int(i)]);
}

}  // namespace

int PrintFileList(QPagedPaintDevice& device, const CPrintedList& list, int* rowsPrinted) {
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    const int pageWidth = device.width();
    const int pageHeight = device.height();
    const QFontMetrics fm = painter.fontMetrics();
    const Layout layout = LayOut(fm, list, pageWidth);
    const QString title = list.titles.join('\t');
    const int titleHeight = RowHeight(fm, layout, title);

    int pages = 0;
    int row = 0;
    do {
        if (pages > 0) device.newPage();
        ++pages;
        DrawRow(painter, layout, 0, titleHeight, title);
        painter.drawLine(kLeft, titleHeight, pageWidth, titleHeight);
        int y = titleHeight + fm.height();
        // At least one row a page, however tall, so printing always ends.
        for (bool first = true; row < list.rows.size(); ++row, first = false) {
            const int height = RowHeight(fm, layout, list.rows[row]);
            if (!first && y + height > pageHeight) break;
            DrawRow(painter, layout, y, height, list.rows[row]);
            y += height;
        }
    } while (row < list.rows.size());
    painter.end();
    if (rowsPrinted) *rowsPrinted = row;
    return pages;
}
