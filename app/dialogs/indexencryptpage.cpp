/*
 * Builds the Zip Encryption page's five controls and fills them from the settings, then copies
 * them back into settings in Read. The two password fields pass through FromCp1252 on the way in
 * and ToCp1252 on the way out, while the three check boxes map directly to their flags.
 */
#include "indexencryptpage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "qttext.h"

CIndexEncryptPage::CIndexEncryptPage(const CIndexSettings& v, QWidget* parent)
    : QWidget(parent),
      m_pEncrypt(new QCheckBox(tr("Encrypt when archiving"))),
      m_pPassword(new QLineEdit),
      m_pRestrict(new QCheckBox(tr("Restrict encrypted copying"))),
      m_pStore(new QCheckBox(tr("Store password with index"))),
      m_pConfirm(new QLineEdit) {
    // Both password fields mask what is typed, so the confirmation cannot be checked by eye and
    // must be compared as text.
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pConfirm->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(m_pEncrypt);
    form->addRow(tr("Password"), m_pPassword);
    form->addRow(tr("Confirm Password"), m_pConfirm);
    form->addRow(m_pRestrict);
    form->addRow(m_pStore);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);

    m_pEncrypt->setChecked(v.m_bEncrypt);
    m_pPassword->setText(FromCp1252(v.m_strPassword));
    m_pRestrict->setChecked(v.m_bRestrictCopy);
    m_pStore->setChecked(v.m_bStorePassword);
    m_pConfirm->setText(FromCp1252(v.m_strConfirm));
}

// Copies every control back, including both password strings exactly as typed; nothing here
// compares them, so a mismatch still reaches the settings.
void CIndexEncryptPage::Read(CIndexSettings& v) const {
    v.m_bEncrypt = m_pEncrypt->isChecked();
    v.m_strPassword = ToCp1252(m_pPassword->text());
    v.m_bRestrictCopy = m_pRestrict->isChecked();
    v.m_bStorePassword = m_pStore->isChecked();
    v.m_strConfirm = ToCp1252(m_pConfirm->text());
}
