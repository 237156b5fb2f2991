// CFontChooser: the font dialog of View/Font behind an interface, so that
// tests answer it without a user; CQtFontChooser shows QFontDialog.
// User-interface thread only.
#pragma once

#include <QFont>
#include <optional>

class QWidget;

class CFontChooser {
public:
    virtual ~CFontChooser() = default;
    // The font chosen starting from start; empty when cancelled.
    virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& start) = 0;
};

class CQtFontChooser : public CFontChooser {
public:
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& start) override;
};
