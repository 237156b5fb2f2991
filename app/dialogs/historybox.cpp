#include "dialogs/historybox.h"

#include <QComboBox>
#include <QLineEdit>

void ShowHistory(QComboBox* box, const QStringList& history, const QString& phrase) {
    box->addItems(history);
    box->setCurrentIndex(box->findText(phrase, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(phrase);
    QLineEdit* edit = box->lineEdit();
    QObject::connect(edit, &QLineEdit::textEdited, box, [box, edit](const QString& text) {
        const int chosen = box->currentIndex();
        if (chosen < 0 || box->itemText(chosen) == text) return;
        // Unchoosing the entry empties the edit: what was typed is put back.
        const int cursor = edit->cursorPosition();
        box->setCurrentIndex(-1);
        edit->setText(text);
        edit->setCursorPosition(cursor);
    });
}
