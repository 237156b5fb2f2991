#include "fontchooser.h"

#include <QFontDialog>

namespace {
// The stored record counts pixels at 96 per inch (fontmapping.h).
constexpr double kPointsPerPixel = 72.0 / 96.0;
}

std::optional<QFont> CQtFontChooser::ChooseFont(QWidget* parent, const QFont& start) {
    // The dialog works in whole points: a font sized in pixels is shown at
    // its nearest size in points, and keeps its pixels when the user left
    // that size alone (18 px would come back as 14 pt, 19 px).
    QFont initial = start;
    if (start.pixelSize() > 0) initial.setPointSizeF(start.pixelSize() * kPointsPerPixel);
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("Font"));
    if (!ok) return std::nullopt;
    if (start.pixelSize() > 0 && chosen.pointSize() == initial.pointSize())
        chosen.setPixelSize(start.pixelSize());
    return chosen;
}
