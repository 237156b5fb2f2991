/*
 * Shows the preferences in line edits and a checkbox, filled from the values given. accept parses
 * every number into a copy, in a fixed order, and stops at the first refused field through
 * RefuseField; it then takes the text fields and resolves the temporary folder with TempFolderFor.
 * Only when all of this passes are m_values and m_strTempFolder replaced and the dialog accepted.
 * OnBrowse writes a chosen program into the editor field, quoted when its path holds blanks.
 */
#include "preferencesdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/exceptions.h"
#include "fieldcheck.h"
#include "fieldmessage.h"
#include "os/errtext.h"
#include "qttext.h"

// The widgets are made without a parent; the layouts set on the dialog below make it their parent.
CPreferencesDlg::CPreferencesDlg(const CPreferences& v, QWidget* parent)
    : QDialog(parent),
      m_values(v),
      m_pEditor(new QLineEdit),
      m_pTemp(new QLineEdit),
      m_pNear(new QLineEdit),
      m_pTabWidth(new QLineEdit),
      m_pWordWrap(new QLineEdit),
      m_pIndexFolder(new QLineEdit),
      m_pOutline(new QCheckBox(tr("Start in Outline Mode"))),
      m_pFileHistory(new QLineEdit),
      m_pMaxBuffer(new QLineEdit) {
    setWindowTitle(tr("Preferences"));
    m_pEditor->setMinimumWidth(320);
    m_pEditor->setPlaceholderText(tr("the desktop's editor"));
    m_pTemp->setPlaceholderText(tr("the default private folder"));
    // Only the numeric fields are narrowed; the three path fields keep their full width.
    for (QLineEdit* number : {m_pNear, m_pTabWidth, m_pWordWrap, m_pFileHistory, m_pMaxBuffer})
        number->setMaximumWidth(120);
    auto* browse = new QPushButton(tr("Browse"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CPreferencesDlg::OnBrowse);
    auto* editorRow = new QHBoxLayout;
    editorRow->addWidget(m_pEditor, 1);
    editorRow->addWidget(browse);

    auto* form = new QFormLayout;
    form->addRow(tr("Text Editor Command:"), editorRow);
    form->addRow(tr("Temporary Zip path:"), m_pTemp);
    form->addRow(tr("Directory for Indexes:"), m_pIndexFolder);
    form->addRow(tr("Max words separation for near:"), m_pNear);
    form->addRow(tr("Contents tab size"), m_pTabWidth);
    form->addRow(tr("Word wrap size"), m_pWordWrap);
    form->addRow(tr("Max Contents Buffer"), m_pMaxBuffer);
    form->addRow(tr("File History Size"), m_pFileHistory);
    form->addRow(m_pOutline);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Paths go through FromPath and numbers through QString::number, so accept can read both back
    // in the same forms.
    m_pEditor->setText(FromPath(v.m_strEditor));
    m_pTemp->setText(FromPath(v.m_strTempZipPath));
    m_pNear->setText(QString::number(v.m_nNear));
    m_pTabWidth->setText(QString::number(v.m_nTabWidth));
    m_pWordWrap->setText(QString::number(v.m_nWordWrap));
    m_pIndexFolder->setText(FromPath(v.m_strIndexFolder));
    m_pOutline->setChecked(v.m_bStartOutline);
    m_pFileHistory->setText(QString::number(v.m_nFileHistory));
    m_pMaxBuffer->setText(QString::number(v.m_nMaxBuffer));
    // The buttons were made first: without this they would take the focus.
    m_pEditor->setFocus();
}

void CPreferencesDlg::accept() {
    // A copy: a refusal returns before m_values is touched, and the copy is discarded.
    CPreferences v = m_values;
    struct IntField {
        QLineEdit* field;
        int* value;
        int min, max;
    };
    // In the order the fields are declared, so the first refused one is told.
    const IntField ints[] = {
        {m_pNear, &v.m_nNear, kMinNear, kMaxNear},
        {m_pTabWidth, &v.m_nTabWidth, kMinTabWidth, kMaxTabWidth},
        {m_pWordWrap, &v.m_nWordWrap, kMinWordWrap, kMaxWordWrap},
    };
    for (const IntField& f : ints) {
        // A set result is the refusal text for RefuseField; otherwise the parsed number has been
        // written through f.value into the copy.
        if (auto refused = CheckIntField(f.field->text().toStdString(), f.min, f.max, *f.value)) {
            RefuseField(f.field, *refused);
            return;
        }
    }
    // The file history size is checked as unsigned, with its own range.
    if (auto refused = CheckUnsignedField(m_pFileHistory->text().toStdString(), kMinFileHistory,
                                          kMaxFileHistory, v.m_nFileHistory)) {
        RefuseField(m_pFileHistory, *refused);
        return;
    }
    // The buffer size is checked by the overload that takes no range here.
    if (auto refused = CheckIntField(m_pMaxBuffer->text().toStdString(), v.m_nMaxBuffer)) {
        RefuseField(m_pMaxBuffer, *refused);
        return;
    }
    // The editor command is kept as typed, while the two folder paths are trimmed of surrounding
    // blanks.
    v.m_strEditor = ToPath(m_pEditor->text());
    v.m_strTempZipPath = ToPath(m_pTemp->text().trimmed());
    v.m_strIndexFolder = ToPath(m_pIndexFolder->text().trimmed());
    v.m_bStartOutline = m_pOutline->isChecked();
    // TempFolderFor may throw CFileException; the refusal then names the file and the OS error
    // text, and m_strTempFolder keeps its earlier value because the assignment never happens.
    try {
        m_strTempFolder = TempFolderFor(v.m_strTempZipPath);
    } catch (const CFileException& e) {
        RefuseField(m_pTemp, "The temporary folder cannot be used:\n" + e.m_strFileName + "\n" +
                                 ErrnoText(e.m_lOsError));
        return;
    }
    // Reached only after every number and the temporary folder were accepted.
    m_values = v;
    QDialog::accept();
}

void CPreferencesDlg::OnBrowse() {
    const QString program = QFileDialog::getOpenFileName(this, tr("Text Editor Command:"));
    if (program.isEmpty()) return;
    // The setting is split into words: a program path with blanks is one.
    m_pEditor->setText(program.contains(' ') || program.contains('\t') ? '"' + program + '"'
                                                                         : program);
}
