/*
 * Builds the overwrite question dialog and maps its exec() result to an OverwriteAnswer;
 * CDialogOverwriteQuestion shows it modally for each question.
 */
#include "fileactions/overwritedlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "qttext.h"

COverwriteDlg::COverwriteDlg(const QString& message, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Overwrite files?");
    m_pMessage = new QLabel(message, this);
    // Plain text, so a file name in the message is never read as markup.
    m_pMessage->setTextFormat(Qt::PlainText);
    m_pMessage->setWordWrap(true);
    m_pMessage->setMinimumWidth(360);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    struct Button {
        const char* text;
        int result;
    } const list[] = {{"&Yes", kYes}, {"&No", kNo}, {"&All", kAll}, {"Cancel", kCancel}};
    for (const Button& b : list) {
        auto* button = new QPushButton(b.text, this);
        // The object name is the text without the ampersand, such as Yes or All, so the buttons
        // can be found by name.
        button->setObjectName(QString::fromLatin1(b.text).remove('&'));
        if (b.result == kYes) button->setDefault(true);
        const int result = b.result;
        // Each button ends the dialog with its own Result value.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pMessage);
    layout->addLayout(buttons);
}

OverwriteAnswer COverwriteDlg::AnswerOf(int result) {
    switch (result) {
        case kYes:
            return OverwriteAnswer::yes;
        case kNo:
            return OverwriteAnswer::no;
        case kAll:
            return OverwriteAnswer::all;
        default:
            // This also covers 0, which exec() returns when the dialog is rejected by Escape or
            // closing, so those count as Cancel.
            return OverwriteAnswer::cancel;
    }
}

OverwriteAnswer CDialogOverwriteQuestion::Ask(const std::string& message) {
    COverwriteDlg dialog(FromMessage(message), m_pParent);
    return COverwriteDlg::AnswerOf(dialog.exec());
}
