/*
 * Connects the file actions to the main window. The CResultRows overrides serve the results list's
 * rows to CFileActions. The document and list-pane file commands are registered with enable rules,
 * and row activation and context-menu requests from the list view go to the actions. The actions
 * reach the dialogs through a forwarder that refers to the m_pDialogs pointer itself, so
 * SetDialogs can swap the dialogs after the actions exist. The destructor removes the handlers
 * RegisterCommands installed before the actions they capture are destroyed.
 */
#include "fileactions/filecommands.h"

#include "core/commandids.h"
#include "core/commandrules.h"
#include "core/resultslist.h"
#include "core/searchdriver.h"
#include "fileactions/fileactiondialogs.h"
#include "frame/mainframe.h"
#include "host/tovrinapp.h"
#include "list/filelistview.h"
#include "startup/tovrinapplication.h"
#include "tovrindoc.h"

namespace {

// Forwards to the dialogs installed now, so tests can replace them later.
class CForwardingDialogs : public CFileActionDialogs {
public:
    // Holds a reference to the owning unique_ptr, not to the object inside it, so each call goes
    // to whatever m_pDialogs holds at that moment.
    explicit CForwardingDialogs(std::unique_ptr<CFileActionDialogs>& target) : m_target(target) {}
    std::optional<std::string> AskCopyDestination(QWidget* p, const std::string& s) override {
        return m_target->AskCopyDestination(p, s);
    }
    COverwriteQuestion& OverwriteQuestion(QWidget* p) override { return m_target->OverwriteQuestion(p); }
    std::optional<RunCommandOptions> AskRunCommand(QWidget* p) override { return m_target->AskRunCommand(p); }
    std::optional<std::string> AskExportFile(QWidget* p, const std::string& s) override {
        return m_target->AskExportFile(p, s);
    }
    bool ConfirmTrash(QWidget* p, const std::vector<std::string>& paths) override {
        return m_target->ConfirmTrash(p, paths);
    }

private:
    std::unique_ptr<CFileActionDialogs>& m_target;
};

// These ids and owners must match RegisterCommands, because the destructor removes handlers only
// for the ids listed here.
constexpr unsigned kDocumentCommands[] = {cmd::kFileLaunch, cmd::kFilePrint, cmd::kFileEdit};
constexpr unsigned kListCommands[] = {cmd::kFileCopyTo, cmd::kFileRunCommand, cmd::kFileListExport,
                                      cmd::kFileListClipboard};

}  // namespace

CFileCommands::CFileCommands(CTovrinApplication& app)
    : m_app(app), m_pDialogs(std::make_unique<CQtFileActionDialogs>()) {
    CExtractedCopies::SweepLeftovers(GetTovrinApp()->GetTempDir());
    GetTovrinApp()->CleanTempDir();
    // Created after m_pDialogs and before the actions, which keep this forwarder for their whole
    // life.
    m_pForwarding = std::make_unique<CForwardingDialogs>(m_pDialogs);
    m_pActions = std::make_unique<CFileActions>(*this, *app.Document(), *m_pForwarding, app.Frame());
    RegisterCommands();
    CFileListView* list = app.ListPane();
    // With the actions object as the context, the connection ends when the actions are destroyed.
    // The row index is ignored because the actions open the focused row.
    QObject::connect(list, &CFileListView::rowActivated, m_pActions.get(),
                     [this](int) { m_pActions->OpenFocusedFile(); });
    // The menu is the selected rows', wherever in the list the click was.
    QObject::connect(list, &CFileListView::contextMenuRequested, m_pActions.get(),
                     [this](const QPoint& pos, int) {
                         if (!GetTovrinApp()->IsBusy()) m_pActions->ShowContextMenu(pos);
                     });
}

CFileCommands::~CFileCommands() {
    // Frame() can return null, and then there is no table to clean.
    if (CMainFrame* frame = m_app.Frame()) {
        // This runs in the destructor body, before the members are destroyed, so no registered
        // handler outlives the CFileActions it captures.
        for (unsigned id : kDocumentCommands) frame->Commands().RemoveHandler(CommandOwner::kDocument, id);
        for (unsigned id : kListCommands) frame->Commands().RemoveHandler(CommandOwner::kListPane, id);
    }
}

// Redirects the forwarder at once and destroys the previous dialogs object.
void CFileCommands::SetDialogs(std::unique_ptr<CFileActionDialogs> dialogs) { m_pDialogs = std::move(dialogs); }

void CFileCommands::RegisterCommands() {
    using namespace cmd;
    CCommandTable& c = m_app.Frame()->Commands();
    CFileActions& a = *m_pActions;
    // While a worker runs the list is empty and its commands wait for it.
    auto rule = [](unsigned id, auto test) {
        return [id, test] {
            return CommandState::Enabled(!(GetTovrinApp()->IsBusy() && IsDisabledWhileBusy(id)) && test());
        };
    };
    // The selection is counted each time a state is asked for, not when the handler is registered.
    auto selected = [this] { return int(GetSelectedRows().size()); };
    auto always = [] { return true; };
    c.SetHandler(CommandOwner::kDocument, kFileLaunch, [&a] { a.OpenFocusedFile(); },
                 rule(kFileLaunch, [selected] { return IsOneRowSelected(selected()); }));
    c.SetHandler(CommandOwner::kDocument, kFilePrint, [&a] { a.PrintFocusedFile(); },
                 rule(kFilePrint, [selected] { return IsOneRowSelected(selected()); }));
    c.SetHandler(CommandOwner::kDocument, kFileEdit, [&a] { a.EditFocusedFile(); },
                 rule(kFileEdit, [this, selected] {
                     return CanEditFile(selected(), m_app.Document()->GetCurrentFile());
                 }));
    // Copy To and Run Command ask the actions whether there is a selection instead of counting
    // rows here.
    c.SetHandler(CommandOwner::kListPane, kFileCopyTo, [&a] { a.CopyTo(); },
                 rule(kFileCopyTo, [&a] { return a.HasSelection(); }));
    c.SetHandler(CommandOwner::kListPane, kFileRunCommand, [&a] { a.RunCommand(); },
                 rule(kFileRunCommand, [&a] { return a.HasSelection(); }));
    c.SetHandler(CommandOwner::kListPane, kFileListExport, [&a] { a.ExportFileList(); },
                 rule(kFileListExport, always));
    c.SetHandler(CommandOwner::kListPane, kFileListClipboard, [&a] { a.CopyListToClipboard(); },
                 rule(kFileListClipboard, always));
}

int CFileCommands::GetCount() const { return m_app.ListPane()->List().GetCount(); }

std::vector<int> CFileCommands::GetSelectedRows() const { return m_app.ListPane()->SelectedRows(); }

int CFileCommands::GetFocusedRow() const {
    const int row = m_app.ListPane()->GetFocusedItem();
    // Gives -1 both for no focus and for a focus outside the current rows. With 4 rows, a focused
    // item of 4 gives -1 and 3 gives 3.
    return row >= 0 && row < GetCount() ? row : -1;
}

SelectedFile CFileCommands::GetRow(int row) const {
    const CResultsList& list = m_app.ListPane()->List();
    SelectedFile f;
    f.path = list.GetFilePath(row);
    f.name = list.GetFileName(row);
    f.folder = list.GetFolder(row);
    f.volume = list.GetVolume(row);
    // Every row that is not a file entry is reported as a folder.
    f.isFolder = !list.IsFileEntry(row);
    f.record = list.Entry(row).pFile;
    f.folderRecord = list.Entry(row).pFolder;
    return f;
}

std::vector<std::string> CFileCommands::RowCells(int row) const {
    return m_app.ListPane()->List().RowCells(row);
}

void CFileCommands::RerunSearch() {
    // The list is emptied before the search starts again.
    m_app.ListPane()->ClearList();
    m_app.SearchDriver()->DoSearch(false);
}
