/*
 * Paints the program icon at 16, 32 and 48 pixels: a pale yellow sheet with a brown edge and blue
 * ruled lines, every measure scaled by the size.
 */
#include "noteicon.h"

#include <QPainter>
#include <QPixmap>

QIcon NoteIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal m = size / 8.0;
        QRectF sheet(m, m / 2, size - 2 * m, size - m);
        p.setPen(QPen(QColor(120, 100, 30), size / 24.0 + 0.5));
        p.setBrush(QColor(255, 240, 150));
        p.drawRect(sheet);
        p.setPen(QPen(QColor(90, 110, 170), size / 32.0 + 0.5));
        // Lines start a quarter of the way down and repeat every fifth of the height; at 32 pixels
        // m is 4, the sheet runs from y 2 to 30, and lines fall at 9, 14.6, 20.2 and 25.8, since
        // 31.4 is past the limit of 28.
        for (qreal y = sheet.top() + sheet.height() / 4; y < sheet.bottom() - m / 2; y += sheet.height() / 5)
            p.drawLine(QPointF(sheet.left() + m / 2, y), QPointF(sheet.right() - m / 2, y));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
