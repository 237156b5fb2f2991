#include "fileactions/copytodlg.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qttext.h"

CCopyToDlg::CCopyToDlg(const std::string& start, QWidget* parent)
    : QDialog(parent), m_strStart(start) {
    setWindowTitle("Copy To");
    auto* label = new QLabel("Copy the selected files to this folder, file or .zip archive:", this);
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName("destination");
    std::string shown = start;
    if (!shown.empty() && shown.back() != '/') shown += '/';
    m_pPath->setText(FromPath(shown));
    m_pPath->setMinimumWidth(420);
    label->setBuddy(m_pPath);

    auto* model = new QFileSystemModel(this);
    model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    model->setRootPath(QString());
    auto* completer = new QCompleter(model, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    m_pPath->setCompleter(completer);

    auto* browse = new QPushButton("Browse folder...", this);
    browse->setObjectName("browse");
    connect(browse, &QPushButton::clicked, this, &CCopyToDlg::OnBrowse);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pPath, 1);
    row->addWidget(browse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CCopyToDlg::OnBrowse() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Copy To", m_pPath->text());
    if (!folder.isEmpty()) m_pPath->setText(folder.endsWith('/') ? folder : folder + '/');
}

std::string CCopyToDlg::GetDestination() const {
    std::string typed = ToPath(m_pPath->text());
    if (typed.empty()) return {};
    if (typed[0] == '~' && (typed.size() == 1 || typed[1] == '/')) {
        typed = ToPath(QDir::homePath()) + typed.substr(1);
    } else if (typed[0] != '/') {
        std::string base = m_strStart.empty() ? ToPath(QDir::homePath()) : m_strStart;
        if (base.back() != '/') base += '/';
        typed = base + typed;
    }
    return typed;
}
