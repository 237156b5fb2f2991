// CCheckPasswordDlg: asks for a password under a message the caller gives:
// the Index Properties dialog before a copy restriction is lifted, and the
// host's password prompt when an index with encrypted archives is loaded.
// The password is Windows-1252 text, as the index keeps it. Modal, on the
// user-interface thread.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

class CCheckPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCheckPasswordDlg(QWidget* parent = nullptr);

    void SetMessage(const std::string& message);
    std::string GetPassword() const;
    QLineEdit* PasswordField() const { return m_pPassword; }

private:
    QLabel* m_pMessage;
    QLineEdit* m_pPassword;
};

// Runs the dialog with the message; false when cancelled.
bool AskPasswordWithDialog(QWidget* parent, const std::string& message, std::string& password);
