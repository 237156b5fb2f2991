/*
 * Puts the Index, Stop, Preferences and About commands into the frame's command table and runs
 * them against the application's document. Build and update ask the document to start the worker,
 * prefix the window title and refresh command states. When the worker's finished command arrives,
 * OnWorkerEnd waits for the worker and lets DecideWorkerEnd choose the next steps: saving, exiting
 * with a status, or restoring the title and opening Search. File prompts go through a prompter
 * that SetFilePrompter can replace, and GetIndexCommands returns the one instance.
 */
#include "indexcommands.h"

#include <QApplication>
#include <QFileDialog>
#include <QWindow>

#include "aboutdlg.h"
#include "commandids.h"
#include "commandrules.h"
#include "contents/contentsview.h"
#include "frame/mainframe.h"
#include "frame/qthost.h"
#include "host/strings.h"
#include "indexpropertiesdlg.h"
#include "preferences.h"
#include "preferencesdlg.h"
#include "qttext.h"
#include "startup/tovrinapplication.h"
#include "tovrindoc.h"
#include "viewcommands.h"
#include "wordcountdlg.h"

namespace {

// Message id passed to AppMessageBoxId when an update finds that the index's companion files were
// modified.
constexpr unsigned kCompanionsChanged = 40007;

// Set by the constructor; the destructor clears it only while it still points at that object.
CIndexCommands* g_pCommands = nullptr;

class CQtIndexFilePrompter : public CIndexFilePrompter {
public:
    // A cancelled dialog gives an empty name, which OnIndexImportSkipWords treats as nothing to
    // import.
    std::string AskSkipWordsFile() override {
        const QString file = QFileDialog::getOpenFileName(
            QApplication::activeWindow(), QStringLiteral("Import Skip Words"), QString(),
            QStringLiteral("Text files (*.txt);;All files (*)"));
        return ToPath(file);
    }
};

// A wait cursor for the length of a scope.
class CWaitCursor {
public:
    // Qt stacks override cursors, so each construction is paired with one restore, even when the
    // scope is left by an exception.
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The live values of Preferences: the contents pane's layout and the
// document's near distance.
class CPaneAndDocument : public CPreferencesTarget {
public:
    CPaneAndDocument(CContentsView* pane, CTovrinDoc* doc) : m_pPane(pane), m_pDoc(doc) {}
    // With no contents pane there is nothing to apply, and the setting is only stored by
    // ApplyPreferences.
    void SetTabWidth(int width) override {
        if (!m_pPane) return;
        m_pPane->SetTabWidth(width);
        m_pPane->viewport()->update();
    }
    void SetWordWrap(int column) override {
        if (!m_pPane) return;
        m_pPane->SetWordWrap(column);
        // The file shown, if any, is loaded again in its current outline mode, so the new wrap
        // column takes effect at once.
        if (m_pDoc && !m_pDoc->GetCurrentFile().empty())
            m_pPane->LoadFile(m_pDoc->GetCurrentFile(), m_pPane->IsOutline(), 0);
    }
    void SetNearCount(int near) override {
        if (m_pDoc) m_pDoc->SetNearCount(near);
    }

private:
    CContentsView* m_pPane;
    CTovrinDoc* m_pDoc;
};

}  // namespace

CIndexCommands* GetIndexCommands() { return g_pCommands; }

CIndexCommands::CIndexCommands(CTovrinApplication& app)
    : m_app(app), m_pPrompter(std::make_unique<CQtIndexFilePrompter>()) {
    g_pCommands = this;
    Register();
    // The frame owns the view commands, as it owns the table they are in.
    new CViewCommands(app);
}

CIndexCommands::~CIndexCommands() {
    if (g_pCommands == this) g_pCommands = nullptr;
}

void CIndexCommands::SetFilePrompter(std::unique_ptr<CIndexFilePrompter> prompter) {
    m_pPrompter = std::move(prompter);
}

void CIndexCommands::Register() {
    using namespace cmd;
    CCommandTable& c = m_app.Frame()->Commands();
    CQtTovrinApp& host = m_app.Host();
    // The table asks this enabler, and each index handler checks IsBusy again, so a handler
    // reached while the worker runs does nothing.
    auto notBusy = [&host] { return CommandState::Enabled(!host.IsBusy()); };
    c.SetHandler(CommandOwner::kDocument, kIndexBuild, [this] { OnIndexBuild(); }, notBusy);
    c.SetHandler(CommandOwner::kDocument, kIndexUpdate, [this] { OnIndexUpdate(); }, notBusy);
    c.SetHandler(CommandOwner::kDocument, kIndexEdit, [this] { OnIndexEdit(); }, notBusy);
    c.SetHandler(CommandOwner::kDocument, kIndexWordCount, [this] { OnIndexCreateWordCountFile(); },
                 notBusy);
    c.SetHandler(CommandOwner::kDocument, kIndexImportSkipWords,
                 [this] { OnIndexImportSkipWords(); }, notBusy);
    // Stop is the reverse of the index commands: enabled only while the host is busy.
    c.SetHandler(CommandOwner::kApplication, kIndexStop, [this] { OnIndexStop(); },
                 [&host] { return CommandState::Enabled(host.IsBusy()); });
    // The finished commands have no enabler, so the worker's posted end is always handled.
    c.SetHandler(CommandOwner::kApplication, kBuildFinished,
                 [this] { OnWorkerEnd(WorkerEndCommand::kBuildFinished); });
    c.SetHandler(CommandOwner::kApplication, kUpdateFinished,
                 [this] { OnWorkerEnd(WorkerEndCommand::kUpdateFinished); });
    c.SetHandler(CommandOwner::kApplication, kFilePreferences, [this] { OnFilePreferences(); });
    c.SetHandler(CommandOwner::kApplication, kAppAbout, [this] { OnAppAbout(); });
}

// "Indexing " before a title "Docs" shows "Indexing Docs"; the title without the prefix is kept
// for FinishWindow. UpdateAll refreshes enablers so Stop lights up.
void CIndexCommands::StartedWithTitle(const char* prefix) {
    CMainFrame* frame = m_app.Frame();
    m_strSavedTitle = ToPath(frame->windowTitle());
    m_bTitleSaved = true;
    frame->SetWindowTitle(prefix + m_strSavedTitle);
    m_app.Frame()->Commands().UpdateAll();
}

void CIndexCommands::OnIndexBuild() {
    CTovrinDoc* doc = m_app.Document();
    if (m_app.Host().IsBusy() || !doc) return;
    // The title changes only if the document reports that the build started.
    if (doc->StartBuild()) StartedWithTitle("Indexing ");
}

void CIndexCommands::OnIndexUpdate() {
    CTovrinDoc* doc = m_app.Document();
    if (m_app.Host().IsBusy() || !doc) return;
    // The update itself turns into a full build then.
    if (doc->m_index.CompanionFilesModified() &&
        AppMessageBoxId(kCompanionsChanged, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (doc->StartUpdate()) StartedWithTitle("Updating ");
}

void CIndexCommands::OnIndexEdit() {
    CTovrinDoc* doc = m_app.Document();
    if (m_app.Host().IsBusy() || !doc) return;
    CIndexPropertiesDlg dialog(doc->m_index, doc, m_app.Frame());
    if (dialog.exec() != QDialog::Accepted) return;
    // When FinishIndexProperties returns true, the changed properties are built straight away.
    if (FinishIndexProperties(doc->m_index, dialog.Values(), m_app.ContentsPane())) OnIndexBuild();
}

void CIndexCommands::OnIndexCreateWordCountFile() {
    CTovrinDoc* doc = m_app.Document();
    if (m_app.Host().IsBusy() || !doc) return;
    CWordCountDlg dialog(m_app.Frame());
    if (dialog.exec() != QDialog::Accepted) return;
    // The word count file is written on this thread, so the wait cursor covers the whole call.
    CWaitCursor wait;
    doc->CreateWordCountFile(dialog.GetResultsFile(), dialog.GetPercent());
}

void CIndexCommands::OnIndexImportSkipWords() {
    CTovrinDoc* doc = m_app.Document();
    if (m_app.Host().IsBusy() || !doc) return;
    const std::string path = m_pPrompter->AskSkipWordsFile();
    if (!path.empty()) doc->m_index.ImportSkipWords(path);
}

// Only raises the host's stop request; nothing here waits for the worker.
void CIndexCommands::OnIndexStop() { m_app.Host().SetStopRequest(true); }

void CIndexCommands::OnWorkerEnd(WorkerEndCommand command) {
    CTovrinDoc* doc = m_app.Document();
    if (!doc) return;
    // The worker posts its end just before it lets go of the index: wait
    // for it, so that nothing below is refused as busy.
    doc->WaitForWorker();
    CQtTovrinApp& host = m_app.Host();
    const CWorkerEndSteps steps = DecideWorkerEnd(command, doc->GetWorkerOutcome(),
                                                  host.IsCommandLineMode(), host.IsQuiet(),
                                                  doc->IsSavePending());
    // Stays true when no save is asked for, so only a failed save can change the exit code.
    bool saved = true;
    if (steps.m_bSave) saved = doc->DoFileSave();
    if (steps.m_bExit) {
        // A status of 0 with a failed save still exits with 1; only a status of 0 and a successful
        // or skipped save give 0.
        m_app.SetExitCode(steps.m_nExitStatus != 0 || !saved ? 1 : 0);
        // The exit is posted rather than run here, so it happens after this handler returns.
        m_app.Frame()->PostCommand(cmd::kAppExit);
        return;
    }
    if (steps.m_bFinishWindow) FinishWindow(steps.m_bSaveInIndexFolder);
    m_app.Frame()->Commands().UpdateAll();
}

void CIndexCommands::FinishWindow(bool saveInIndexFolder) {
    CMainFrame* frame = m_app.Frame();
    // The title is restored only when a start saved it, and only once.
    if (m_bTitleSaved) {
        frame->SetWindowTitle(m_strSavedTitle);
        m_bTitleSaved = false;
    }
    if (frame->isMinimized()) frame->BringForward();
    CTovrinDoc* doc = m_app.Document();
    // The pending flag is cleared before the application saves.
    if (saveInIndexFolder) {
        doc->SetSavePending(false);
        m_app.OnFileSave();
    }
    // Opens Search once the finished window is set up.
    frame->Commands().Execute(cmd::kSearchFind);
}

void CIndexCommands::OnFilePreferences() {
    CTovrinDoc* doc = m_app.Document();
    // With no document, the dialog starts from the document's default near distance.
    CPreferencesDlg dialog(ReadPreferences(m_app.Host(), doc ? doc->GetNearCount() : CTovrinDoc::kDefaultNear),
                           m_app.Frame());
    if (dialog.exec() != QDialog::Accepted) return;
    // Either pointer may be null; each setter checks before applying, and the target lives only
    // through ApplyPreferences.
    CPaneAndDocument target(m_app.ContentsPane(), doc);
    ApplyPreferences(dialog.Values(), dialog.TempFolder(), m_app.Host(), &target);
}

void CIndexCommands::OnAppAbout() {
    CTovrinDoc* doc = m_app.Document();
    // With no document, the About dialog gets no index.
    CAboutDlg dialog(ReadAboutInfo(doc ? &doc->m_index : nullptr), m_app.Frame());
    dialog.exec();
}
