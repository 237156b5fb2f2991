/*
 * Carries out the file commands of the results list. Each command reads rows through CResultRows
 * and makes their paths absolute. It asks any question through CFileActionDialogs, then hands the
 * paths to core functions, to the clipboard or to the file manager. An archive member is a path in
 * which FindMemberArchive finds an archive. Edit, Move to Trash and Properties leave members out,
 * and launching one goes through m_copies, the copies kept in the application's temp folder.
 * ShowContextMenu runs the menu and afterwards removes from the index the selected files that no
 * longer exist, rerunning the search when any went.
 */
#include "fileactions/fileactions.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <cerrno>

#include "base/cp1252.h"
#include "core/copyto.h"
#include "core/exportlist.h"
#include "core/fileuri.h"
#include "core/runcommand.h"
#include "core/tovrindoc.h"
#include "core/vanishedfiles.h"
#include "fileactions/fileactiondialogs.h"
#include "fileactions/filemanager.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "os/errtext.h"
#include "os/trash.h"
#include "qttext.h"
#include "zip/zipmember.h"

namespace {

// npos means no archive was found in the path, so it names a plain file or folder.
bool IsMember(const std::string& path) { return FindMemberArchive(path) != std::string::npos; }

// Gives the folder the Copy To field starts from: a file's own folder, or a folder row's path with
// its trailing slashes cut. Example: "/a/b//" becomes "/a/b", while the size check keeps a lone
// "/" as it is.
std::string FolderOfEntry(const SelectedFile& row) {
    if (!row.isFolder) return row.folder;
    std::string folder = row.path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

CFileActions::CFileActions(CResultRows& rows, CTovrinDoc& doc, CFileActionDialogs& dialogs,
                           QWidget* window)
    : m_rows(rows),
      m_doc(doc),
      m_dialogs(dialogs),
      m_pWindow(window),
      m_copies(GetTovrinApp()->GetTempDir()) {}

CFileActions::~CFileActions() = default;

SelectedFile CFileActions::Row(int row) const {
    // Every command here may hand the paths to another program.
    return WithAbsolutePaths(m_rows.GetRow(row));
}

std::vector<SelectedFile> CFileActions::Selected() const {
    std::vector<SelectedFile> rows;
    // GetSelectedRows is in ascending order, so every command sees the rows in list order.
    for (int row : m_rows.GetSelectedRows()) rows.push_back(Row(row));
    return rows;
}

std::vector<std::string> CFileActions::SelectedPathsList() const {
    std::vector<std::string> paths;
    for (const SelectedFile& f : Selected()) paths.push_back(f.path);
    return paths;
}

bool CFileActions::HasSelection() const { return !m_rows.GetSelectedRows().empty(); }

bool CFileActions::CanLaunch() const {
    const int focused = m_rows.GetFocusedRow();
    if (focused < 0) return false;
    const std::vector<int> selected = m_rows.GetSelectedRows();
    // Launch needs the focused row to be among the selected rows; with no focus (-1) this returns
    // false before searching.
    return std::find(selected.begin(), selected.end(), focused) != selected.end();
}

bool CFileActions::CanPrint() const { return m_rows.GetFocusedRow() >= 0; }

bool CFileActions::CanEdit() const {
    const int focused = m_rows.GetFocusedRow();
    // The focused row must not be an archive member, because Edit works only on files on disk.
    return focused >= 0 && !IsMember(Row(focused).path);
}

bool CFileActions::RunFocused(FileAction action, bool needSelected) {
    // needSelected picks the check: CanLaunch for Open, and CanPrint, which needs only a focus,
    // for everything else. The result is false both when the check fails and when RunFileAction
    // fails.
    if (needSelected ? !CanLaunch() : !CanPrint()) return false;
    return RunFileAction(action, Row(m_rows.GetFocusedRow()).path, m_doc.m_index, m_copies);
}

void CFileActions::OpenFocusedFile() { RunFocused(FileAction::open, true); }
void CFileActions::PrintFocusedFile() { RunFocused(FileAction::print, false); }
void CFileActions::QuickViewFocusedFile() { RunFocused(FileAction::quickView, false); }
void CFileActions::EditFocusedFile() {
    // Edit checks CanEdit first, since the check inside RunFocused only asks for a focus and would
    // let an archive member through.
    if (CanEdit()) RunFocused(FileAction::edit, false);
}

void CFileActions::CopyTo() {
    const std::vector<SelectedFile> entries = Selected();
    if (entries.empty()) return;
    const std::optional<std::string> destination =
        m_dialogs.AskCopyDestination(m_pWindow, FolderOfEntry(entries.front()));
    if (!destination) return;
    // CCopyTo gets a new overwrite question for each run; the dialogs object keeps it alive during
    // Run.
    CCopyTo(m_doc.m_index, m_dialogs.OverwriteQuestion(m_pWindow)).Run(entries, *destination);
}

void CFileActions::RunCommand() {
    const std::vector<SelectedFile> rows = Selected();
    if (rows.empty()) return;
    const std::optional<RunCommandOptions> options = m_dialogs.AskRunCommand(m_pWindow);
    if (!options) return;
    RunCommandWith(*options, rows, GetTovrinApp()->GetTempDir());
}

namespace {

// RowsToWrite chooses the rows from the count and the selection. The tests expect only the
// selected rows when several are selected, and every row when just one is.
std::vector<std::vector<std::string>> RowTexts(const CResultRows& list) {
    std::vector<std::size_t> selected;
    for (int row : list.GetSelectedRows()) selected.push_back(std::size_t(row));
    std::vector<std::vector<std::string>> texts;
    for (std::size_t row : RowsToWrite(std::size_t(list.GetCount()), selected))
        texts.push_back(list.RowCells(int(row)));
    return texts;
}

}  // namespace

void CFileActions::ExportFileList() {
    const std::string folder = GetExportFolder(GetTovrinApp()->GetIndexPath());
    // Avoids a doubled slash. An empty folder or "/" gets the name appended directly, so "" gives
    // "FileList.txt" and "/" gives "/FileList.txt", while "/x/data" gives "/x/data/FileList.txt".
    const std::string proposed = folder.empty() || folder == "/" ? folder + "FileList.txt" : folder + "/FileList.txt";
    const std::optional<std::string> path = m_dialogs.AskExportFile(m_pWindow, proposed);
    if (!path) return;
    int err = 0;
    // On failure, err receives the error number, which ErrnoText turns into text for the message.
    if (!WriteExportFile(*path, FileListText(RowTexts(m_rows)), err)) {
        AppMessageBox(" List export failed!\n\n" + *path + "\n" + ErrnoText(err), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Only a successful write remembers the folder; the test expects the next proposal to be in
    // that folder.
    RememberExportFolder(*path);
}

void CFileActions::CopyListToClipboard() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray text = QByteArray::fromStdString(FileListText(RowTexts(m_rows)));
    // The clipboard takes ownership of the QMimeData given to setMimeData, so it is not deleted
    // here.
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(text));
    data->setData("text/plain;charset=utf-8", text);
    QApplication::clipboard()->setMimeData(data);
    QApplication::restoreOverrideCursor();
}

void CFileActions::ShowContextMenu(const QPoint& globalPos) {
    // A std::exception thrown while the menu is built or run is reported with message 40042.
    try {
        std::unique_ptr<QMenu> menu(CreateContextMenu(m_pWindow));
        // A null menu means either nothing was selected or message 40041 has already been shown.
        if (menu) menu->exec(globalPos);
    } catch (const std::exception&) {
        AppMessageBoxId(40042, MB_OK | MB_ICONEXCLAMATION);
    }
    // This runs whether an item was chosen, the menu was dismissed or an exception was caught, so
    // files removed by the chosen action leave the index too.
    RemoveVanishedFiles();
}

QMenu* CFileActions::CreateContextMenu(QWidget* parent) {
    const std::vector<SelectedFile> rows = Selected();
    if (rows.empty()) return nullptr;
    for (const SelectedFile& row : rows) {
        // All selected rows must share the first row's folder record; one that differs shows 40041
        // and gives no menu.
        if (row.folderRecord != rows.front().folderRecord) {
            AppMessageBoxId(40041, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
    }
    const bool anyMember = std::any_of(rows.begin(), rows.end(),
                                       [](const SelectedFile& f) { return IsMember(f.path); });
    auto* menu = new QMenu(parent);
    menu->setObjectName("fileContextMenu");
    // Passing this as the context object ties each action's connection to this object's lifetime.
    // Items are enabled unless told otherwise.
    auto add = [&](const char* text, auto slot, bool enabled = true) {
        QAction* action = menu->addAction(text, this, slot);
        action->setEnabled(enabled);
        return action;
    };
    add("&Open", [this] { OpenSelected(FileAction::open); });
    add("&Edit", [this] { OpenSelected(FileAction::edit); }, !anyMember);
    add("&Print", [this] { OpenSelected(FileAction::print); });
    add("&Quick View", [this] { OpenSelected(FileAction::quickView); });
    menu->addSeparator();
    add("Open Containing &Folder", [this] { OpenContainingFolder(); });
    menu->addSeparator();
    add("&Copy", [this] { CopySelection(); });
    add("Copy P&ath", [this] { CopySelectedPaths(); });
    menu->addSeparator();
    add("Move to &Trash", [this] { MoveSelectionToTrash(); }, !anyMember);
    // Properties is offered only when CanShowItemProperties reports true; the test sees it appear
    // once a file manager is on the bus.
    if (CanShowItemProperties()) {
        menu->addSeparator();
        add("P&roperties", [this] { ShowProperties(); }, !anyMember);
    }
    return menu;
}

void CFileActions::OpenSelected(FileAction action) {
    for (const SelectedFile& row : Selected()) {
        // Edit skips members and goes on, while any failure from RunFileAction stops the loop at
        // that file.
        if (action == FileAction::edit && IsMember(row.path)) continue;
        if (!RunFileAction(action, row.path, m_doc.m_index, m_copies)) break;
    }
}

void CFileActions::OpenContainingFolder() {
    std::vector<std::string> paths;
    for (const SelectedFile& row : Selected()) {
        // A member is shown as its archive, the file on disk.
        const std::size_t pos = FindMemberArchive(row.path);
        // For a member, the path is cut just after the archive part found at pos, so the archive
        // file on disk is what gets shown.
        std::string path = pos == std::string::npos ? row.path : row.path.substr(0, pos + 4);
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        // Duplicates, such as several members of one archive, are shown once, in order of first
        // appearance.
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    ShowItemsInFolder(paths);
}

void CFileActions::CopySelection() {
    const std::vector<std::string> paths = SelectedPathsList();
    const QByteArray uris = QByteArray::fromStdString(UriListText(paths));
    auto* data = new QMimeData;
    data->setData("text/uri-list", uris);
    // File managers paste what this names.
    data->setData("x-special/gnome-copied-files", "copy\n" + uris.trimmed().replace("\r\n", "\n"));
    data->setData("text/plain;charset=utf-8", QByteArray::fromStdString(PathListText(paths)));
    QApplication::clipboard()->setMimeData(data);
}

void CFileActions::CopySelectedPaths() {
    const QByteArray text = QByteArray::fromStdString(PathListText(SelectedPathsList()));
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(text));
    data->setData("text/plain;charset=utf-8", text);
    QApplication::clipboard()->setMimeData(data);
}

void CFileActions::MoveSelectionToTrash() {
    std::vector<std::string> paths;
    for (const std::string& path : SelectedPathsList())
        if (!IsMember(path)) paths.push_back(path);
    if (paths.empty() || !m_dialogs.ConfirmTrash(m_pWindow, paths)) return;
    for (const std::string& path : paths) {
        int err = os::MoveToTrash(path);
        // Another file system's trash is the toolkit's business.
        if (err == EXDEV && TextToUtf8(path) == path && QFile::moveToTrash(FromPath(path))) err = 0;
        // Each failure shows its own message; OK goes on to the next path and Cancel stops the
        // rest.
        if (err != 0 &&
            AppMessageBox("Could not move to the Trash:\n" + path + "\n\n" + ErrnoText(err),
                          MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
            break;
    }
}

void CFileActions::ShowProperties() { ShowItemProperties(SelectedPathsList()); }

void CFileActions::RemoveVanishedFiles() {
    // The free function ::RemoveVanishedFiles returns whether any record left the index. Only then
    // does the list rerun its search; the test expects no rerun when nothing vanished.
    if (::RemoveVanishedFiles(m_doc, FindVanishedFiles(Selected()))) m_rows.RerunSearch();
}
