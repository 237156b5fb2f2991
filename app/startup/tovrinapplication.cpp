/*
 * Builds the main window around one index document and keeps the window, the document and the
 * recent list in step. CreateMainWindow makes the frame, the list and contents panes, the search
 * panes and driver, and the command table, whose handlers lead into the File/New, Open and Save
 * routines. A start's command line, or a later one handed over, goes through ProcessCommandLine.
 * It either opens an index and then runs any search phrase it left pending, or it runs a build,
 * update or word count, possibly adopting an early job made before any window existed.
 * OpenDocumentFile is the common path for every open, and the destructor tears the parts down in a
 * fixed order because several of them refer to the document.
 */
#include "startup/tovrinapplication.h"

#include <cassert>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QPageSetupDialog>
#include <QPrinter>

#include "contents/contentsview.h"
#include "dialogs/indexcommands.h"
#include "fileactions/filecommands.h"
#include "core/commandids.h"
#include "core/documentpath.h"
#include "core/earlyjob.h"
#include "core/preferences.h"
#include "frame/mainframe.h"
#include "frame/qthost.h"
#include "host/folders.h"
#include "host/strings.h"
#include "core/resultslist.h"
#include "core/searchdriver.h"
#include "core/searchhistory.h"
#include "core/startsettings.h"
#include "core/zipmemberlink.h"
#include "list/filelistview.h"
#include "search/searchpanes.h"
#include "qttext.h"
#include "registry.h"
#include "base/exceptions.h"
#include "host/tovrinapp.h"
#include "os/xdg.h"
#include "store/savecommit.h"
#include "tovrindoc.h"

namespace {

// Set by the constructor. The destructor clears it only while it still points at that same object,
// so ending one application never clears another one made after it.
CTovrinApplication* g_pApplication = nullptr;

// The index dialogs, wide enough for the names, sizes and dates of an index
// folder. A name typed without an extension gets ".Tov" before the dialog
// asks whether to replace a file, so no index is replaced unasked.
QString AskIndexFile(QFileDialog::AcceptMode mode, const QString& title, const QString& start,
                     const QString& filter) {
    QFileDialog dialog(QApplication::activeWindow(), title, start, filter);
    dialog.setAcceptMode(mode);
    // Open mode accepts only an existing file. Save mode gets the default suffix instead, which
    // turns a typed "notes" into "notes.Tov" before the replace question is asked.
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setDefaultSuffix(QStringLiteral("Tov"));
    // The size hint is only grown, never cut: a hint of 700x600 becomes 820x600.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 500)));
    // Sizes and dates shown whole (Qt's own detail view cuts them short).
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // After the other columns are sized to their contents, the name column takes whatever
        // width is left.
        view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // An empty QString stands for a cancelled dialog or one with nothing selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

// The prompter installed by the constructor; SetFilePrompter can swap it for another.
class CQtFilePrompter : public CFilePrompter {
public:
    std::string AskOpenIndex(const std::string& folder) override {
        return ToPath(AskIndexFile(QFileDialog::AcceptOpen, QStringLiteral("Open Index"), FromPath(folder),
                                   QStringLiteral("Tovrin Index (*.Tov *.tov);;All Files (*)")));
    }
    std::string AskSaveIndex(const std::string& folder, const std::string& current) override {
        // An untitled index starts the dialog at Untitled.Tov in the index folder; a named one
        // starts at its own path.
        const QString start = current.empty() ? FromPath(folder) + QStringLiteral("/Untitled.Tov")
                                              : FromPath(current);
        return ToPath(AskIndexFile(QFileDialog::AcceptSave, QStringLiteral("Save Index As"), start,
                                   QStringLiteral("Tovrin Index (*.Tov *.tov)")));
    }
};

// Passes the document's font requests to the two panes. It keeps the pane pointers it was given,
// which is why the destructor unlinks it from the document before the frame goes.
class CMainWindowFonts : public CPaneFontLink {
public:
    CMainWindowFonts(CFileListView* list, CContentsView* contents) : m_pList(list), m_pContents(contents) {}
    bool GetListFont(LogFont* out) const override { return m_pList->GetListFont(out); }
    void SetListFont(const LogFont& font) override { m_pList->SetListFont(font); }
    bool GetLogFont(LogFont* out) const override { return m_pContents->GetLogFont(out); }
    void SetLogFont(const LogFont& font) override { m_pContents->SetLogFont(font); }

private:
    CFileListView* m_pList;
    CContentsView* m_pContents;
};

}  // namespace

CTovrinApplication* GetTovrinApplication() { return g_pApplication; }

CTovrinApplication::CTovrinApplication(CQtTovrinApp& host)
    : m_host(host), m_pPrompter(std::make_unique<CQtFilePrompter>()) {
    g_pApplication = this;
}

CTovrinApplication::~CTovrinApplication() {
    // The file commands hold handlers in the frame's table.
    m_pFileCommands.reset();
    // The driver and the frame go first: they name the document.
    if (m_pDoc) {
        // The document is reset last. Its font link and its results-dropped hook, which calls into
        // the list pane, are cut first so neither is used after the panes are gone.
        m_pDoc->SetPaneFontLink(nullptr);
        m_pDoc->SetResultsDroppedHook({});
    }
    m_pDriver.reset();
    m_pPanes.reset();
    if (m_pEarlyJob) m_pEarlyJob->GetStandIn().Detach(m_host);
    m_pFrame.reset();
    m_pDoc.reset();
    if (g_pApplication == this) g_pApplication = nullptr;
}

void CTovrinApplication::SetFilePrompter(std::unique_ptr<CFilePrompter> prompter) {
    m_pPrompter = std::move(prompter);
}

void CTovrinApplication::InitSettings() {
    InitStartSettings(m_host);
    LoadRecentList();
}

void CTovrinApplication::LoadRecentList() { m_recent.Load(); }

void CTovrinApplication::CreateDocument() {
    m_pDoc = std::make_unique<CTovrinDoc>();
    // The document keeps a pointer to the criteria owned by this object rather than a copy of its
    // own.
    m_pDoc->SetApplicationCriteria(&m_criteria);
}

void CTovrinApplication::CreateMainWindow() {
    if (!m_pDoc) CreateDocument();
    m_pFrame = std::make_unique<CMainFrame>();
    m_pList = new CFileListView;
    m_pContents = new CContentsView;
    m_pContents->SetDocLink(m_pDoc.get());
    // The archive link reads the document's index object directly.
    m_pArchiveLink = std::make_unique<CZipMemberLink>(m_pDoc->m_index);
    m_pContents->SetArchiveLink(m_pArchiveLink.get());
    m_pFrame->SetPanes(m_pList, m_pContents);
    m_pPaneFonts = std::make_unique<CMainWindowFonts>(m_pList, m_pContents);
    m_pDoc->SetPaneFontLink(m_pPaneFonts.get());
    // Yes to "Save changes to Untitled?" asks where, in the index folder.
    m_pDoc->SetSaveAsHandler([this] { return OnFileSaveAs(); });
    m_host.GetStopQuery().Watch(m_pList);
    m_host.GetStopQuery().Watch(m_pContents);
    m_pFrame->SetCloseQuery([this] { return m_pDoc->CanCloseFrame(m_pFrame.get()); });
    m_pFrame->SetOnClosing([this] { m_pList->SaveSettings(); });
    m_pFrame->RestorePlacement();
    m_pFrame->RestoreBarState();
    m_pFrame->RestoreListHeight();
    m_pFrame->SetDropHandler([this](const std::vector<std::string>& files) { OpenDroppedFiles(files); });
    m_pList->List().SetIndex(&m_pDoc->m_index);
    // The rows name records that are rewritten or gone.
    m_pDoc->SetResultsDroppedHook([this] { m_pList->ClearList(); });
    // Runs after RestorePlacement, so the list's settings are laid out for the restored frame
    // width.
    m_pList->LoadSettings(m_pFrame->width());
    // After the list's own settings, as an open into the window would.
    if (m_pEarlyJob) m_pEarlyJob->GetHeldFonts().HandTo(*m_pPaneFonts);
    ConnectPanes();
    RegisterCommands();
    UpdateTitleAndRecent();
    // Made after the command table is filled. The file commands register handlers of their own in
    // that table, and the destructor removes them before anything else.
    m_pIndexCommands = std::make_unique<CIndexCommands>(*this);
    m_pFileCommands = std::make_unique<CFileCommands>(*this);
}

void CTovrinApplication::ConnectPanes() {
    m_pPanes = std::make_unique<CQtSearchPanes>(*m_pFrame, m_pList, m_pContents, *m_pDoc, m_criteria,
                                                &m_host.GetStopQuery());
    m_pPanes->SetIndexChanger(
        [this](const std::string& index, const std::string& phrase) { SearchInIndex(index, phrase); });
    m_pPanes->SetDialogSources([this] { return m_recent.IndexChoices(); },
                               m_host.GetInstalledDataFolder());
    // Built after the panes because it keeps references to them and to the document.
    m_pDriver = std::make_unique<CSearchDriver>(*m_pDoc, m_criteria, *m_pPanes);
    m_pContents->SetCurrentFileSource([this] { return m_pDoc->GetCurrentFile(); });
    QObject::connect(m_pList, &CFileListView::focusedRowChanged, m_pFrame.get(), [this](int row) {
        // A row of -1 (no focused row) or one past the list's count shows nothing.
        if (row >= 0 && row < m_pList->List().GetCount())
            m_pDriver->ShowFile(m_pList->List().GetFilePath(row), false);
    });
    m_pList->SetTabHandler([this] { m_pContents->setFocus(Qt::TabFocusReason); });
    m_pContents->SetTabHandler([this] { m_pList->setFocus(Qt::TabFocusReason); });
    // Pause in either pane minimises the window, unless it is minimised already.
    auto minimise = [this] {
        if (!m_pFrame->isMinimized()) m_pFrame->showMinimized();
    };
    m_pList->SetPauseHandler(minimise);
    m_pContents->SetPauseHandler(minimise);
    // The column commands are registered for the list pane, and the list starts as the active
    // pane.
    m_pFrame->Commands().SetActivePane(CommandOwner::kListPane);
}

// Loads the index's language, DOS text and added-character settings into the contents view. It
// also empties the current file, so the contents view no longer reads from the index shown before.
void CTovrinApplication::ResetPanes() {
    m_pList->ClearList();
    m_pContents->SetLanguageFlags(m_pDoc->m_index.m_nLanguages);
    m_pContents->SetDosText(m_pDoc->m_index.m_bDosText != 0);
    m_pContents->SetAddedCharacters(m_pDoc->m_index.GetAddedCharacters() +
                                    m_pDoc->m_index.GetAddedTrailing());
    m_pDoc->SetCurrentFile("");
    m_pContents->ClearContents();
}

void CTovrinApplication::ShowAnotherIndex() {
    ResetPanes();
    // The text named a file of the index shown before.
    m_host.SetStatusMessage("");
}

// The phrase is stored without the dialog. A successful open runs it; a failed open drops it.
void CTovrinApplication::SearchInIndex(const std::string& index, const std::string& phrase) {
    SetPendingSearch(phrase, false);
    OpenDocumentFile(index);
}

void CTovrinApplication::RegisterCommands() {
    using namespace cmd;
    CCommandTable& c = m_pFrame->Commands();
    // While the host is busy, file and search commands are disabled. Print Setup has no state test
    // and stays available.
    auto notBusy = [this] { return CommandState::Enabled(!m_host.IsBusy()); };
    c.SetHandler(CommandOwner::kApplication, kFileNew, [this] { OnFileNew(); }, notBusy);
    c.SetHandler(CommandOwner::kApplication, kFileOpen, [this] { OnFileOpen(); }, notBusy);
    c.SetHandler(CommandOwner::kDocument, kFileSave, [this] { OnFileSave(); }, notBusy);
    c.SetHandler(CommandOwner::kDocument, kFileSaveAs, [this] { OnFileSaveAs(); }, notBusy);
    for (unsigned i = 0; i < kRecentFileCount; ++i)
        c.SetHandler(CommandOwner::kApplication, kFileMru1 + i, [this, i] { OpenRecentFile(i); },
                     notBusy);
    c.SetHandler(CommandOwner::kApplication, kFilePrintSetup, [this] { OnFilePrintSetup(); });
    c.SetHandler(CommandOwner::kDocument, kSearchFind, [this] { m_pDriver->DoSearch(true); }, notBusy);
    c.SetHandler(CommandOwner::kDocument, kSearchFindNext,
                 [this] { m_pDriver->FindInContents(false); }, notBusy);
    c.SetHandler(CommandOwner::kDocument, kSearchFindPrevious,
                 [this] { m_pDriver->FindInContents(true); }, notBusy);
    for (int column = 0; column < CResultsList::kColumns; ++column)
        c.SetHandler(
            CommandOwner::kListPane, CResultsList::Info(column).command,
            [this, column] { m_pList->ToggleColumn(column); },
            [this, column] { return CommandState::Checked(m_pList->List().IsColumnVisible(column)); });
}

void CTovrinApplication::UpdateTitleAndRecent() {
    // Does nothing before the window exists, as when a command-line job is adopted.
    if (!m_pFrame) return;
    m_pFrame->SetDocumentTitle(m_pDoc ? m_pDoc->GetPathName() : std::string());
    m_pFrame->SetRecentFiles(m_recent.Entries());
}

void CTovrinApplication::SetPendingSearch(const std::string& phrase, bool showDialog) {
    m_strPendingPhrase = phrase;
    m_bShowSearchDialog = showDialog;
}

bool CTovrinApplication::ProcessCommandLine(const CommandLine& line) {
    using A = CommandLine::Action;
    // Reset for every line, so a phrase or dialog choice from an earlier line never carries over
    // to this one.
    m_strPendingPhrase.clear();
    m_bShowSearchDialog = true;
    switch (line.action) {
        case A::kEnd:
        case A::kAutomation:
            // False makes no window: the caller ends the program or hands control to automation.
            return false;
        case A::kDefault: {
            // A later line naming no index (a second start's "-s") leaves
            // the window, its index and the criteria as they are.
            if (m_bStartCompleted) break;
            m_criteria.LoadLastCriteria();
            const std::string first =
                RegReadString(RegRoot::CurrentUser, "Recent File List", "File1", "");
            // A quiet start, or one with an empty recent list, goes to File/New. So does one whose
            // last index fails to open when no emptied index can be opened either.
            if (first.empty() || m_host.IsQuiet() ||
                (!OpenDocumentFile(first) && !m_pDoc->OpenEmptiedIndex()))
                OnFileNew();
            break;
        }
        case A::kOpen:
            SetPendingSearch(line.phrase, line.showSearchDialog);
            // Only the start's own window is left without an index when the
            // open fails; a later line (a hand-over) keeps the open one.
            if (!OpenDocumentFile(line.path) && !m_bStartCompleted && !m_pDoc->OpenEmptiedIndex())
                OnFileNew();
            break;
        case A::kBuild:
        case A::kUpdate:
        case A::kWordCount:
            // Jobs return here without setting m_bStartCompleted, so ExitInstance never writes the
            // criteria back after a job.
            return RunCommandLineJob(line);
    }
    // From here on, a later line with no index leaves the window as it is, and a failed open keeps
    // the current index.
    m_bStartCompleted = true;
    return true;
}

bool CTovrinApplication::StartCommandLineJob(const CommandLine& line) {
    auto job = std::make_unique<CEarlyJob>();
    job->Start(line, m_host);
    return AdoptCommandLineJob(std::move(job));
}

bool CTovrinApplication::AdoptCommandLineJob(std::unique_ptr<CEarlyJob> job) {
    // Only before any window or document exists; the job's document becomes this one.
    assert(!m_pFrame && !m_pDoc && job);
    // The job's start set command-line mode, in the state this host shares.
    SetExitCode(1);
    m_pDoc = job->TakeDocument();
    m_pDoc->SetApplicationCriteria(&m_criteria);
    // The recent list follows the early open's outcome: an opened index is added and a failed one
    // removed.
    if (job->GetOpen() == CEarlyJob::Open::kOpened) m_recent.Add(job->GetPath());
    if (job->GetOpen() == CEarlyJob::Open::kFailed) m_recent.Remove(job->GetPath());
    m_pEarlyJob = std::move(job);
    return m_pEarlyJob->IsStarted();
}

// The recent list follows the outcome: a failed path is removed and a loaded one is added.
bool CTovrinApplication::LoadIndexDocument(const std::string& path) {
    if (!OpenIndexDocument(*m_pDoc, path)) {
        m_recent.Remove(path);
        return false;
    }
    m_recent.Add(path);
    return true;
}

bool CTovrinApplication::RunCommandLineJob(const CommandLine& line) {
    using A = CommandLine::Action;
    if (m_pEarlyJob) {
        // The window's part of the open; the worker never changes what the
        // panes read from the index.
        ResetPanes();
        UpdateTitleAndRecent();
        m_pEarlyJob->GetStandIn().Attach(*m_pFrame, m_host);
        return m_pEarlyJob->IsStarted();
    }
    m_host.SetCommandLineMode(true);
    // The exit code stays 1 unless a word count succeeds or the worker sets another at its end.
    SetExitCode(1);
    // Of two runs of one index, the one refused here opens nothing.
    if (line.action != A::kWordCount && !m_jobLock.Take(line.path)) return false;
    if (!OpenDocumentFile(line.path)) return false;
    if (line.action == A::kWordCount) {
        // The word count ends the program once written, with 0 on success and 1 otherwise.
        SetExitCode(WriteCommandLineWordCount(*m_pDoc, m_host) ? 0 : 1);
        m_pFrame->PostCommand(cmd::kAppExit);
        return true;
    }
    // The worker's end saves the index and ends the program with its status.
    const bool started =
        line.action == A::kBuild ? m_pDoc->StartBuild() : m_pDoc->StartUpdate();
    return started;
}

bool CTovrinApplication::OpenDocumentFile(const std::string& requested) {
    // Normalised first, so two spellings of one index count as the same document.
    const std::string path = NormalDocumentPath(requested);
    if (IsSameDocument(path, m_pDoc->GetPathName())) {
        // Already open: a reload would throw away what is not saved yet.
        if (m_pFrame) m_pFrame->BringForward();
        RunPendingSearch();
        return true;
    }
    // When SaveModified returns false, the open index is kept and the phrase meant for the new one
    // is dropped.
    if (!m_pDoc->SaveModified()) {
        DropPendingSearch();
        return false;
    }
    if (!LoadIndexDocument(path)) {
        DropPendingSearch();
        // The window must not go on naming an index that is no longer
        // loaded, or a later save or update would write the empty one
        // over it: start afresh, as after File/New.
        if (m_pDoc->OpenEmptiedIndex() && !m_host.IsCommandLineMode()) {
            // Example: opening a.Tov fails while b.Tov is shown. b.Tov has already been saved or
            // given up, a.Tov leaves the recent list, and in window mode an untitled empty index
            // replaces it.
            if (m_pDoc->OnNewDocument()) m_pDoc->SetPathName("");
            ShowAnotherIndex();
        }
        UpdateTitleAndRecent();
        return false;
    }
    ShowAnotherIndex();
    UpdateTitleAndRecent();
    RunPendingSearch();
    return true;
}

void CTovrinApplication::DropPendingSearch() {
    // The phrase was meant for the index that did not open, not for
    // whatever opens next.
    SetPendingSearch("", true);
}

// Command-line and quiet runs skip the search without clearing the phrase.
void CTovrinApplication::RunPendingSearch() {
    if (m_host.IsCommandLineMode() || m_host.IsQuiet()) return;
    std::string phrase = m_strPendingPhrase;
    // Leading spaces and tabs are cut, so "  word" becomes "word". A phrase of only blanks becomes
    // empty: it is neither set nor added to the history, but the search still runs.
    phrase.erase(0, phrase.find_first_not_of(" \t"));
    if (!phrase.empty()) {
        m_pDoc->SetSearchPhrase(phrase);
        AddToSearchHistory(phrase);
    }
    m_strPendingPhrase.clear();
    const bool showDialog = m_bShowSearchDialog;
    // Back to the default of showing the dialog on the next search.
    m_bShowSearchDialog = true;
    m_pDriver->DoSearch(showDialog);
}

bool CTovrinApplication::OnFileNew() {
    // Cancelling the save-changes question leaves the open index in place.
    if (!m_pDoc->SaveModified()) return false;
    if (!m_pDoc->OnNewDocument()) return false;
    m_pDoc->SetPathName("");
    ShowAnotherIndex();
    UpdateTitleAndRecent();
    return true;
}

void CTovrinApplication::EnsureIndexFolder() { ::EnsureIndexFolder(m_host); }

void CTovrinApplication::OnFileOpen() {
    EnsureIndexFolder();
    const std::string path = m_pPrompter->AskOpenIndex(m_host.GetIndexPath());
    if (!path.empty()) OpenDocumentFile(path);
}

bool CTovrinApplication::OnFileSave() {
    // An untitled index has no path to save to, so it goes to Save As.
    if (m_pDoc->GetPathName().empty()) return OnFileSaveAs();
    const bool saved = m_pDoc->DoFileSave();
    UpdateTitleAndRecent();
    return saved;
}

bool CTovrinApplication::OnFileSaveAs() {
    EnsureIndexFolder();
    const std::string path = m_pPrompter->AskSaveIndex(m_host.GetIndexPath(), m_pDoc->GetPathName());
    if (path.empty()) return false;
    if (!m_pDoc->DoSave(path)) return false;
    // The recent list and title change only after the save has succeeded.
    m_recent.Add(path);
    UpdateTitleAndRecent();
    return true;
}

void CTovrinApplication::OpenDroppedFiles(const std::vector<std::string>& files) {
    // As File/Open, which a running build or update keeps disabled.
    if (m_host.IsBusy()) {
        m_host.MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // Each file goes through OpenDocumentFile in turn, with its own save question, so only the
    // last one that opens stays shown.
    for (const std::string& file : files) OpenDocumentFile(file);
}

QPrinter& CTovrinApplication::Printer() {
    // Made on first use: finding the printers takes a moment.
    if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>();
    return *m_pPrinter;
}

void CTovrinApplication::OnFilePrintSetup() {
    QPageSetupDialog dialog(&Printer(), m_pFrame.get());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.exec();
}

void CTovrinApplication::OpenRecentFile(unsigned index) {
    // A slot past the current number of entries does nothing.
    if (index >= m_recent.Entries().size()) return;
    // Copied before opening, because the open adds to or removes from the same recent list and may
    // move its entries.
    const std::string path = m_recent.Entries()[index];
    OpenDocumentFile(path);
}

void CTovrinApplication::ExitInstance() {
    // Only a start that completed loaded the criteria it would write back.
    if (m_bStartCompleted && !m_host.IsCommandLineMode() && !m_host.IsQuiet())
        m_criteria.SaveLastCriteria();
    // A command-line run leaves the recent file on disk as it found it, although the list in
    // memory may have changed.
    if (!m_host.IsCommandLineMode()) m_recent.Save();
}
