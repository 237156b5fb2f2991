/*
 * Fills the box with the history and chooses the entry that matches the phrase exactly, including
 * case; findText gives -1, so no entry, when none matches. The chosen entry is dropped as soon as
 * an edit makes the text differ from it.
 */
#include "dialogs/historybox.h"

#include <QComboBox>
#include <QLineEdit>

#include "qttext.h"

void ShowHistory(QComboBox* box, const std::vector<std::string>& history, const std::string& phrase) {
    for (const std::string& entry : history) box->addItem(FromCp1252(entry));
    const QString shown = FromCp1252(phrase);
    box->setCurrentIndex(box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(shown);
    QLineEdit* edit = box->lineEdit();
    QObject::connect(edit, &QLineEdit::textEdited, box, [box, edit](const QString& text) {
        const int chosen = box->currentIndex();
        // Typing that still equals the chosen entry keeps it chosen.
        if (chosen < 0 || box->itemText(chosen) == text) return;
        // Unchoosing the entry empties the edit: what was typed is put back.
        const int cursor = edit->cursorPosition();
        box->setCurrentIndex(-1);
        edit->setText(text);
        edit->setCursorPosition(cursor);
    });
}
