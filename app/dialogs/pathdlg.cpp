/*
 * Builds the small include or exclude entry dialog: a prompt, a line edit with a Browse button,
 * and OK and Cancel. SetPath and GetPath convert between the raw path bytes and the field's text
 * through FromPath and ToPath; OnBrowse only rewrites the field.
 */
#include "pathdlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qttext.h"

// The kind changes only the title and the prompt text.
CPathDlg::CPathDlg(Kind kind, QWidget* parent) : QDialog(parent), m_pPath(new QLineEdit(this)) {
    const bool include = kind == Kind::kInclude;
    setWindowTitle(include ? tr("Include Path") : tr("Exclude Path"));
    auto* prompt = new QLabel(include ? tr("Enter the paths of files to be included")
                                      : tr("Enter the paths of files to be excluded"),
                              this);
    prompt->setBuddy(m_pPath);
    m_pPath->setMinimumWidth(380);
    auto* browse = new QPushButton(tr("&Browse"), this);
    // Without this, Browse could become the default button while focused, and Enter in the field
    // would open the folder chooser instead of closing with OK.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CPathDlg::OnBrowse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(m_pPath, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CPathDlg::SetPath(const std::string& path) { m_pPath->setText(FromPath(path)); }

std::string CPathDlg::GetPath() const { return ToPath(m_pPath->text()); }

// The chooser starts at whatever the field holds; Cancel gives an empty string and the field is
// kept.
void CPathDlg::OnBrowse() {
    const QString folder = QFileDialog::getExistingDirectory(this, windowTitle(), m_pPath->text());
    if (folder.isEmpty()) return;
    QString entry = folder;
    if (!entry.endsWith('/')) entry += '/';
    m_pPath->setText(entry + '*');
    m_pPath->setFocus();
}
