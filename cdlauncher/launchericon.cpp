/*
 * Paints the program icon at sizes 16, 32, 48 and 64 and adds each pixmap to one QIcon, so the
 * toolkit can pick the closest size. Each one is a shaded disc with a white hole in the middle and
 * a dark magnifying lens over its lower right.
 */
#include "launchericon.h"

#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

QIcon LauncherIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The disc is inset by one pixel so that the outline pen is not cut off at the pixmap's
        // edge.
        QRectF disc(1, 1, size - 2, size - 2);
        QRadialGradient shine(disc.center(), size / 2.0, QPointF(size * 0.35, size * 0.3));
        shine.setColorAt(0, QColor(250, 250, 255));
        shine.setColorAt(0.6, QColor(170, 190, 225));
        shine.setColorAt(1, QColor(120, 140, 190));
        // The outline grows with the size: 16 gives a width of 1.0 and 64 gives 2.5.
        p.setPen(QPen(QColor(70, 80, 110), size / 32.0 + 0.5));
        p.setBrush(shine);
        p.drawEllipse(disc);
        // The hole in the middle, and a lens over it: searching the disc.
        p.setBrush(Qt::white);
        p.drawEllipse(disc.center(), size / 10.0, size / 10.0);
        p.setPen(QPen(QColor(40, 40, 40), size / 12.0 + 0.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPointF lens(size * 0.62, size * 0.62);
        p.drawEllipse(lens, size * 0.16, size * 0.16);
        p.drawLine(lens + QPointF(size * 0.12, size * 0.12), QPointF(size * 0.94, size * 0.94));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
