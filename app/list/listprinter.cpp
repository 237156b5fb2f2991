#include "listprinter.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include "core/listinteraction.h"

namespace {

// The left margin of the text, as the list has always been printed.
constexpr int kLeft = 100;

void DrawTabbed(QPainter& painter, int y, const QString& text, const std::vector<int>& stops) {
    const QStringList cells = text.split('\t');
    int x = kLeft;
    for (int i = 0; i < cells.size(); ++i) {
        const int next = i < int(stops.size()) ? kLeft + stops[std::size_t(i)] : painter.device()->width();
        painter.drawText(QRect(x, y, std::max(next - x - 4, 1), painter.fontMetrics().height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cells[i]);
        x = next;
    }
}

}  // namespace

int PrintFileList(QPagedPaintDevice& device, const CPrintedList& list, int* rowsPrinted) {
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    const int pageWidth = device.width();
    const int pageHeight = device.height();
    const std::vector<int> stops = PrintTabStops(list.widths, pageWidth - kLeft);
    const QString title = list.titles.join('\t');
    const int h = painter.fontMetrics().height();
    const int perPage = RowsPerPage(pageHeight, h);

    int pages = 0;
    int row = 0;
    do {
        if (pages > 0) device.newPage();
        ++pages;
        DrawTabbed(painter, 0, title, stops);
        painter.drawLine(kLeft, h, pageWidth, h);
        int y = 2 * h;
        for (int n = 0; n < perPage && row < list.rows.size(); ++n, ++row) {
            DrawTabbed(painter, y, list.rows[row], stops);
            y += h;
        }
    } while (row < list.rows.size());
    painter.end();
    if (rowsPrinted) *rowsPrinted = row;
    return pages;
}
