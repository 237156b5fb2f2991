/*
 * Builds the password dialog, a wrapped message above a masked field with OK and Cancel.
 * AskPasswordWithDialog runs it modally and hands back the typed text converted to Windows-1252.
 */
#include "checkpassworddlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "qttext.h"

CCheckPasswordDlg::CCheckPasswordDlg(QWidget* parent)
    : QDialog(parent), m_pMessage(new QLabel(this)), m_pPassword(new QLineEdit(this)) {
    setWindowTitle(tr("Check Password"));
    m_pMessage->setWordWrap(true);
    m_pMessage->setMinimumWidth(320);
    m_pPassword->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pMessage);
    layout->addWidget(m_pPassword);
    layout->addWidget(buttons);
    // The field takes the focus, so typing goes into it as soon as the dialog shows.
    m_pPassword->setFocus();
}

void CCheckPasswordDlg::SetMessage(const std::string& message) {
    m_pMessage->setText(FromMessage(message));
}

// A character typed outside Windows-1252 goes through ToCp1252; é typed in the field comes back as
// the single byte 0xE9.
std::string CCheckPasswordDlg::GetPassword() const { return ToCp1252(m_pPassword->text()); }

bool AskPasswordWithDialog(QWidget* parent, const std::string& message, std::string& password) {
    CCheckPasswordDlg dialog(parent);
    dialog.SetMessage(message);
    // On Cancel the caller's password is left as it was.
    if (dialog.exec() != QDialog::Accepted) return false;
    password = dialog.GetPassword();
    return true;
}
