/*
 * Each prompt first calls its replaceable function when one is set, and otherwise shows the real
 * Qt dialog. The three functions live in file-local globals that the setters overwrite, so passing
 * an empty function brings the dialog back.
 */
#include "trayprompts.h"

#include <QFileDialog>
#include <QMessageBox>

#include "scheduleentrydlg.h"
#include "traytexts.h"

namespace {

TrayMessageFn g_message;
BrowseIndexFn g_browse;
EditEntryFn g_edit;

}  // namespace

void ShowTrayMessage(QWidget* parent, const QString& text) {
    if (g_message) return g_message(parent, text);
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kTrayCaption), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

QString BrowseForIndex(QWidget* parent, const QString& folder) {
    if (g_browse) return g_browse(parent, folder);
    return QFileDialog::getOpenFileName(
        parent, QString(), folder,
        QStringLiteral("Tovrin Indexes (*.Tov *.tov *.TOV);;All Files (*)"));
}

std::optional<CSchedule> EditScheduleEntry(QWidget* parent, const CSchedule& preset) {
    if (g_edit) return g_edit(parent, preset);
    CScheduleEntryDlg dialog(preset, parent);
    // A rejected or closed dialog gives an empty optional, so callers change nothing.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Entry();
}

void SetTrayMessageForTests(TrayMessageFn fn) { g_message = std::move(fn); }
void SetBrowseIndexForTests(BrowseIndexFn fn) { g_browse = std::move(fn); }
void SetEditEntryForTests(EditEntryFn fn) { g_edit = std::move(fn); }
