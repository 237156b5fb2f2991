/*
 * Shows the real Qt dialogs behind CFileActionDialogs. Each method runs one modal dialog and turns
 * Cancel, or an empty answer, into std::nullopt or false. The overwrite question works
 * differently: one CDialogOverwriteQuestion is kept in a member and a reference to it is handed
 * out.
 */
#include "fileactions/fileactiondialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "fileactions/copytodlg.h"
#include "fileactions/executecommanddlg.h"
#include "fileactions/overwritedlg.h"
#include "qttext.h"

std::optional<std::string> CQtFileActionDialogs::AskCopyDestination(QWidget* parent,
                                                                    const std::string& start) {
    CCopyToDlg dialog(start, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const std::string destination = dialog.GetDestination();
    // An accepted dialog with an empty field counts the same as Cancel.
    if (destination.empty()) return std::nullopt;
    return destination;
}

COverwriteQuestion& CQtFileActionDialogs::OverwriteQuestion(QWidget* parent) {
    // emplace destroys any earlier question and builds a new one for this parent. A reference
    // returned by an earlier call is therefore invalid after the next call; the current one lives
    // as long as this object.
    m_question.emplace(parent);
    return *m_question;
}

std::optional<RunCommandOptions> CQtFileActionDialogs::AskRunCommand(QWidget* parent) {
    CExecuteCommandDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.GetOptions();
}

std::optional<std::string> CQtFileActionDialogs::AskExportFile(QWidget* parent,
                                                               const std::string& proposed) {
    // The dialog asks before replacing a file (under the name with its
    // ".txt" added); the current folder stays.
    QFileDialog dialog(parent, "Export File List", FromPath(proposed),
                       "Text files (*.txt);;All files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(FromPath(proposed));
    // The selection list is checked before first() is taken, because first() needs at least one
    // entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    if (chosen.isEmpty()) return std::nullopt;
    return ToPath(chosen);
}

bool CQtFileActionDialogs::ConfirmTrash(QWidget* parent, const std::vector<std::string>& paths) {
    // One path is named in the question; any other count is given as a number.
    // MoveSelectionToTrash returns before asking when no path is left.
    const QString text = paths.size() == 1
                             ? QString("Move \"%1\" to the Trash?").arg(FromPath(paths.front()))
                             : QString("Move these %1 files to the Trash?").arg(paths.size());
    // No is the default button, so pressing Enter without a choice keeps the files.
    return QMessageBox::question(parent, "Move to Trash", text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
