// CTovrinApplication: the main program's application object on the Qt side.
// It owns the host services (CQtTovrinApp), the application-wide search
// criteria, the recent-index list, the document and the main window with
// its two panes. It sets the folders and writes the start-up settings,
// interprets the command line (a command-line build or update may start
// before the window exists), opens, creates and saves index documents
// (the File commands), and saves the criteria and the recent list at exit.
// Other parts reach it through GetTovrinApplication() and hook their
// command handlers into Frame()->Commands().
// One per process, created on the user-interface thread after the
// QApplication and destroyed before it; user-interface thread only.
#pragma once

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "core/commandline.h"
#include "core/indexjoblock.h"
#include "core/recentfiles.h"
#include "criteria/searchcriteria.h"

class CArchiveMemberLink;
class CEarlyJob;
class CContentsView;
class CQtSearchPanes;
class CSearchDriver;
class CFileListView;
class CFileCommands;
class CIndexCommands;
class CMainFrame;
class CPaneFontLink;
class CQtTovrinApp;
class CTovrinDoc;
class QPrinter;

// File dialogs of the File commands, replaced by tests.
class CFilePrompter {
public:
    virtual ~CFilePrompter() = default;
    // The index document to open or to save to; empty when cancelled.
    virtual std::string AskOpenIndex(const std::string& folder) = 0;
    virtual std::string AskSaveIndex(const std::string& folder, const std::string& current) = 0;
};

class CTovrinApplication {
public:
    explicit CTovrinApplication(CQtTovrinApp& host);
    ~CTovrinApplication();
    CTovrinApplication(const CTovrinApplication&) = delete;
    CTovrinApplication& operator=(const CTovrinApplication&) = delete;

    // Folders and the settings written at every start ("Settings" "Path",
    // "Version"); the recent list.
    void InitSettings();
    // The recent list alone, for a start whose job set the rest.
    void LoadRecentList();
    // Creates the document (unless StartCommandLineJob did) and the main
    // window with its panes (not shown).
    void CreateMainWindow();
    // "-b" and "-u" before the main window exists: command-line mode, the
    // index opened and its worker started, so that the work runs while the
    // window is built; what the worker sends meanwhile waits for the window.
    // ProcessCommandLine with the same line then only completes the start
    // in the window. false when the job did not start (told as usual).
    bool StartCommandLineJob(const CommandLine& line);
    // The same for a job begun before this program's window part was
    // loaded: its document becomes this one's, its open goes into the
    // recent list. false when it did not start.
    bool AdoptCommandLineJob(std::unique_ptr<CEarlyJob> job);
    // Processes a command line (at start and for a hand-over); false: the
    // program ends. An interactive start that went through is complete, and
    // only such a start saves the criteria at exit. After it, a line whose
    // index does not open, or that names none, leaves the open index.
    bool ProcessCommandLine(const CommandLine& line);
    // What the process returns when its event loop ends.
    int ExitCode() const { return m_nExitCode; }
    void SetExitCode(int code) { m_nExitCode = code; }

    // Opens an index document; false after telling the user (or when the
    // user kept the modified one), and the pending search is dropped. The
    // index already open (under any name of its file) is only activated.
    // An interactive open then runs the pending search.
    bool OpenDocumentFile(const std::string& path);
    // A new, empty index (asks to save a modified one).
    bool OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OpenRecentFile(unsigned index);
    // Files dropped on the main window, each opened as by File/Open.
    void OpenDroppedFiles(const std::vector<std::string>& files);
    // File/Print Setup: the page set-up of the printer that Print File List
    // then uses.
    void OnFilePrintSetup();
    QPrinter& Printer();

    // Saves the criteria (after a completed interactive start only) and the
    // recent list; called once the main window has closed.
    void ExitInstance();

    CQtTovrinApp& Host() { return m_host; }
    CTovrinDoc* Document() { return m_pDoc.get(); }
    CMainFrame* Frame() { return m_pFrame.get(); }
    CFileListView* ListPane() { return m_pList; }
    CContentsView* ContentsPane() { return m_pContents; }
    CSearchCriteria& GetSearchCriteria() { return m_criteria; }
    CRecentFileList& RecentFiles() { return m_recent; }
    void SetFilePrompter(std::unique_ptr<CFilePrompter> prompter);
    CSearchDriver* SearchDriver() { return m_pDriver.get(); }
    CQtSearchPanes* SearchPanes() { return m_pPanes.get(); }
    // Opens another index and searches the phrase there without the dialog.
    void SearchInIndex(const std::string& index, const std::string& phrase);

    // The phrase searched after the next interactive open, and whether the
    // Search dialog is shown for it.
    void SetPendingSearch(const std::string& phrase, bool showDialog);

private:
    void RegisterCommands();
    void UpdateTitleAndRecent();
    void EnsureIndexFolder();
    void ConnectPanes();
    // -b, -u and -c: command-line mode, the exit status tells the outcome.
    bool RunCommandLineJob(const CommandLine& line);
    void CreateDocument();
    // The index at path (normalised) loaded into the document and put first
    // in the recent list, without the window's part of an open; false after
    // telling the user, the path then dropped from the list.
    bool LoadIndexDocument(const std::string& path);
    void RunPendingSearch();
    void DropPendingSearch();
    // After an open or a new index: both panes empty, the pane's letters
    // those of the index.
    void ResetPanes();
    // As ResetPanes, where the index replaces the one shown: no status text
    // of a file no longer shown either.
    void ShowAnotherIndex();

    CQtTovrinApp& m_host;
    CSearchCriteria m_criteria;
    CRecentFileList m_recent;
    // An unattended build or update holds its index from before the open
    // until after the document is gone.
    CIndexJobLock m_jobLock;
    // A job started before the window (its lock, what its worker sends and
    // the fonts its open read); it goes after the document.
    std::unique_ptr<CEarlyJob> m_pEarlyJob;
    std::unique_ptr<CTovrinDoc> m_pDoc;
    // Lets the contents pane show archive members; outlives the pane.
    std::unique_ptr<CArchiveMemberLink> m_pArchiveLink;
    std::unique_ptr<CMainFrame> m_pFrame;
    CFileListView* m_pList = nullptr;
    CContentsView* m_pContents = nullptr;
    // The panes' fonts as the document stores them with the index.
    std::unique_ptr<CPaneFontLink> m_pPaneFonts;
    std::unique_ptr<CFilePrompter> m_pPrompter;
    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<CQtSearchPanes> m_pPanes;
    std::unique_ptr<CSearchDriver> m_pDriver;
    std::string m_strPendingPhrase;
    bool m_bShowSearchDialog = true;
    // The start's command line went through: the window holds an index
    // (opened or new) from then on.
    bool m_bStartCompleted = false;
    int m_nExitCode = 0;
    // The Index menu, the worker's end and the program-wide dialogs.
    std::unique_ptr<CIndexCommands> m_pIndexCommands;

    // The commands that act on the result files.
    std::unique_ptr<CFileCommands> m_pFileCommands;

public:
    CIndexCommands* IndexCommands() { return m_pIndexCommands.get(); }
    CFileCommands* FileCommands() { return m_pFileCommands.get(); }
};

// The running application object; null before it exists and after it ends.
CTovrinApplication* GetTovrinApplication();
