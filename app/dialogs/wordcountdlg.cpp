/*
 * Builds a modal dialog that asks for a results file and a percentage, with a Browse button that
 * picks the file through a save dialog. On OK, both fields are checked, and only a valid pair is
 * stored for the getters. A refused field leaves the dialog open with the earlier values kept.
 */
#include "wordcountdlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "fieldcheck.h"
#include "fieldmessage.h"
#include "qttext.h"

CWordCountDlg::CWordCountDlg(QWidget* parent)
    : QDialog(parent), m_pResults(new QLineEdit), m_pPercent(new QLineEdit(QStringLiteral("20"))) {
    setWindowTitle(tr("Word Count"));
    m_pResults->setMinimumWidth(300);
    auto* browse = new QPushButton(tr("Browse ..."));
    // Not auto-default, so Enter in a field does not press Browse.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CWordCountDlg::OnBrowse);
    auto* percentLabel = new QLabel(
        tr("Only list words that appear in more than the following pecentage of files"));
    percentLabel->setWordWrap(true);
    m_pPercent->setMaximumWidth(80);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Results File")), 0, 0, 1, 2);
    grid->addWidget(m_pResults, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(percentLabel, 2, 0, 1, 2);
    grid->addWidget(m_pPercent, 3, 0, Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWordCountDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The buttons were made first: without this they would take the focus.
    m_pResults->setFocus();
}

// The percentage is checked before the file name. Only the first field that fails is refused, and
// the stored values change only when both fields pass.
void CWordCountDlg::accept() {
    double percent = 0;
    if (auto refused = CheckDoubleField(m_pPercent->text().toStdString(), percent)) {
        RefuseField(m_pPercent, *refused);
        return;
    }
    // A name of only spaces counts as empty.
    if (m_pResults->text().trimmed().isEmpty()) {
        RefuseField(m_pResults, "Please enter the name of the results file.");
        return;
    }
    m_dPercent = percent;
    m_strResultsFile = ToPath(m_pResults->text());
    QDialog::accept();
}

// A save-mode dialog allows a file that does not exist yet, and setDefaultSuffix adds ".txt" when
// the name has no suffix. Cancel leaves the field as it was.
void CWordCountDlg::OnBrowse() {
    QFileDialog dialog(this, windowTitle(), QString(), tr("Text files (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    m_pResults->setText(dialog.selectedFiles().first());
}
