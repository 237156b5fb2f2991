// CIndexEncryptPage: the Zip Encryption page of the Index Properties dialog
// (password typed twice, encrypt when archiving, restrict copying, store the
// password with the index). It shows values and hands them back; the dialog
// applies them at OK, when the password is confirmed. User-interface thread.
#pragma once

#include <QWidget>

#include "indexsettings.h"

class QCheckBox;
class QLineEdit;

class CIndexEncryptPage : public QWidget {
    Q_OBJECT
public:
    explicit CIndexEncryptPage(const CIndexSettings& values, QWidget* parent = nullptr);

    void Read(CIndexSettings& values) const;
    QLineEdit* PasswordField() const { return m_pPassword; }
    QLineEdit* ConfirmField() const { return m_pConfirm; }
    QCheckBox* RestrictBox() const { return m_pRestrict; }

private:
    QCheckBox* m_pEncrypt;
    QLineEdit* m_pPassword;
    QCheckBox* m_pRestrict;
    QCheckBox* m_pStore;
    QLineEdit* m_pConfirm;
};
