/*
 * Shows the message in a box with an OK button and an exclamation icon, then refocuses the refused
 * field, selecting a line edit's text.
 */
#include "fieldmessage.h"

#include <QLineEdit>
#include <QWidget>

#include "host/tovrinapp.h"

void ShowPlainMessage(const std::string& message) {
    GetTovrinApp()->ShowMessageBox(message, MB_OK | MB_ICONEXCLAMATION, 0);
}

void RefuseField(QWidget* field, const std::string& message) {
    ShowPlainMessage(message);
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}
