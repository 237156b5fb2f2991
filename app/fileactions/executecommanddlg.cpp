/*
 * Builds the Execute Command dialog and keeps its combo box in step with the saved command
 * history. The constructor lays out the widgets, reads the history into m_history and fills the
 * combo from it. Save and Delete change that in-memory list through AddCommand or DeleteCommand.
 * Only when the list changed do they write it back with SaveCommandHistory and refill the combo.
 * GetOptions reads the typed text and the three check boxes at the moment it is called, so it
 * still works after exec has returned.
 */
#include "fileactions/executecommanddlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/commandhistory.h"
#include "qttext.h"

CExecuteCommandDlg::CExecuteCommandDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Execute Command");
    auto* label = new QLabel("Enter Command Line", this);
    m_pCombo = new QComboBox(this);
    m_pCombo->setObjectName("command");
    m_pCombo->setEditable(true);
    // With NoInsert, pressing Enter never adds the typed command to the list, so only the Save
    // button changes the history.
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    // What is typed runs as typed: Qt would complete a saved command into it.
    m_pCombo->setCompleter(nullptr);
    m_pCombo->setMinimumWidth(460);
    label->setBuddy(m_pCombo);

    m_pSingle = new QCheckBox("Single execution with parameters in file", this);
    m_pPause = new QCheckBox("Pause after execution", this);
    m_pPreview = new QCheckBox("Preview in editor before running", this);
    // Pause and Preview are set each time the dialog is built and Single starts cleared, so none
    // of the three choices carries over from an earlier run.
    m_pPause->setChecked(true);
    m_pPreview->setChecked(true);

    auto* history = new QGroupBox("Command History", this);
    auto* save = new QPushButton("Save Current Command", history);
    auto* remove = new QPushButton("Delete Current Command", history);
    save->setObjectName("save");
    remove->setObjectName("delete");
    connect(save, &QPushButton::clicked, this, &CExecuteCommandDlg::OnSaveCurrentCommand);
    connect(remove, &QPushButton::clicked, this, &CExecuteCommandDlg::OnDeleteCurrentCommand);
    auto* historyLayout = new QHBoxLayout(history);
    historyLayout->addWidget(save);
    historyLayout->addWidget(remove);

    auto* variables = new QGroupBox("Parameter replacement variables:", this);
    auto* grid = new QGridLayout(variables);
    grid->addWidget(new QLabel("%F - full path name\n%N - Just file name\n%P - prefix (stuff before "
                               "dor)\n%E - file name's extension",
                               variables),
                    0, 0, Qt::AlignTop);
    grid->addWidget(new QLabel("%D - full pathname directory\n%V - file volume name\n%% - percent "
                               "character\n%? - others ignored",
                               variables),
                    0, 1, Qt::AlignTop);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pCombo);
    layout->addWidget(m_pSingle);
    layout->addWidget(m_pPause);
    layout->addWidget(m_pPreview);
    layout->addWidget(history);
    layout->addWidget(variables);
    layout->addWidget(buttons);

    m_history = ReadCommandHistory();
    FillCombo();
    // FillCombo restored the text that was there before, which is empty here, so the dialog opens
    // with an empty field rather than the first saved command.
    m_pCombo->setEditText(QString());
}

void CExecuteCommandDlg::FillCombo() {
    // The typed text is kept because clear() and adding the first item to an editable combo
    // replace the edit text; without restoring it, Save or Delete would swap what the user typed
    // for a saved command.
    const QString text = m_pCombo->currentText();
    m_pCombo->clear();
    for (const std::string& entry : m_history) m_pCombo->addItem(FromPath(entry));
    m_pCombo->setEditText(text);
}

// Commands are typed as text; paths inside them keep their bytes.
std::string CExecuteCommandDlg::CommandText() const { return ToPath(m_pCombo->currentText()); }

void CExecuteCommandDlg::OnSaveCurrentCommand() {
    // The file is written and the combo refilled only when AddCommand reports a change. The test
    // expects an empty command, or one that equals a saved command but for case, to leave the
    // history as it was.
    if (AddCommand(m_history, CommandText())) {
        SaveCommandHistory(m_history);
        FillCombo();
    }
}

void CExecuteCommandDlg::OnDeleteCurrentCommand() {
    // A command that is not in the history changes nothing, so neither the file nor the combo is
    // touched.
    if (DeleteCommand(m_history, CommandText())) {
        SaveCommandHistory(m_history);
        FillCombo();
    }
}

// The command is the raw text of the field, taken through CommandText, and not necessarily a
// history entry.
RunCommandOptions CExecuteCommandDlg::GetOptions() const {
    RunCommandOptions options;
    options.command = CommandText();
    options.singleExecution = m_pSingle->isChecked();
    options.pause = m_pPause->isChecked();
    options.preview = m_pPreview->isChecked();
    return options;
}
