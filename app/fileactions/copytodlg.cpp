/*
 * Asks where to copy the selected files. It shows a line edit that starts from the given folder, a
 * completer fed from the folder being typed and a Browse button. GetDestination turns what was
 * typed into an absolute path: a leading "~" becomes the home folder, and any other relative path
 * is joined to the start folder.
 */
#include "fileactions/copytodlg.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "os/dirlist.h"
#include "qttext.h"

CCopyToDlg::CCopyToDlg(const std::string& start, QWidget* parent)
    : QDialog(parent), m_strStart(start) {
    setWindowTitle("Copy To");
    auto* label = new QLabel("Copy the selected files to this folder, file or .zip archive:", this);
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName("destination");
    std::string shown = start;
    // A trailing '/' is added, so the first keystroke already lists the start folder for
    // completion.
    if (!shown.empty() && shown.back() != '/') shown += '/';
    m_pPath->setText(FromPath(shown));
    m_pPath->setMinimumWidth(420);
    label->setBuddy(m_pPath);

    m_pNames = new QStringListModel(this);
    auto* completer = new QCompleter(m_pNames, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    m_pPath->setCompleter(completer);
    connect(m_pPath, &QLineEdit::textEdited, this, &CCopyToDlg::OnEdited);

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

// The completions are the entries of the folder being typed, listed once per
// folder and with their raw names, so that any name can be completed.
void CCopyToDlg::OnEdited(const QString& text) {
    // Only the text up to the last '/' counts. Typing "/data/ou" lists "/data/". Text with no '/'
    // lists nothing.
    const std::string typed = ToPath(text);
    const std::size_t slash = typed.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = typed.substr(0, slash + 1);
    // m_strListed keeps the last folder listed, so further typing in the same folder does not list
    // it again.
    if (folder == m_strListed) return;
    m_strListed = folder;
    std::vector<DirEntry> entries;
    QStringList names;
    // If ListFolder fails, the completions are emptied. Folders get a trailing '/', so choosing
    // one goes on to complete inside it.
    if (ListFolder(folder, entries) == 0)
        for (const DirEntry& e : entries)
            names << FromPath(folder + e.name + (e.type == EntryType::folder ? "/" : ""));
    m_pNames->setStringList(names);
}

void CCopyToDlg::OnBrowse() {
    // A cancelled dialog returns an empty string and leaves the field as it was.
    const QString folder = QFileDialog::getExistingDirectory(this, "Copy To", m_pPath->text());
    if (!folder.isEmpty()) m_pPath->setText(folder.endsWith('/') ? folder : folder + '/');
}

// "~" alone or "~/x" is turned into the home folder plus the rest. A path not starting with '/' is
// joined to the start folder, or to home when the start folder is empty. For example, start
// "/data" and typed "out" give "/data/out". Empty text gives an empty result.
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
