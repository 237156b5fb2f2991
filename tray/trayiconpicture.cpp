/*
 * Paints the tray picture into one QIcon at six common tray sizes, one pixmap each, so the
 * platform can pick the closest. Every measure is a fraction of the side length, so all sizes show
 * the same drawing.
 */
#include "trayiconpicture.h"

#include <QPainter>
#include <QPixmap>

QIcon TrayIconPicture() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        // A page with a magnifying glass over it.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF4, 0xF1, 0xE8));
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.06, s * 0.62, s * 0.80), s * 0.06, s * 0.06);
        // Pen widths have a floor so small icons keep visible strokes: at 16 pixels, s/24 is about
        // 0.67, so the page lines use 1.0.
        p.setPen(QPen(QColor(0x8A, 0x93, 0x9E), qMax(1.0, s / 24)));
        for (int line = 0; line < 4; ++line) {
            const qreal y = s * (0.22 + line * 0.13);
            p.drawLine(QPointF(s * 0.22, y), QPointF(s * 0.60, y));
        }
        p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), qMax(1.5, s / 10), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(QColor(0xC8, 0xDD, 0xF5, 0xC0));
        p.drawEllipse(QRectF(s * 0.40, s * 0.40, s * 0.36, s * 0.36));
        p.drawLine(QPointF(s * 0.72, s * 0.72), QPointF(s * 0.92, s * 0.92));
        // Painting ends before the pixmap is handed to the icon, while the painter is still in
        // scope.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
