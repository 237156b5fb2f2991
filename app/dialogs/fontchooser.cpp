#include "fontchooser.h"

#include <QFontDialog>

std::optional<QFont> CQtFontChooser::ChooseFont(QWidget* parent, const QFont& start) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, parent, QStringLiteral("Font"));
    if (!ok) return std::nullopt;
    return chosen;
}
