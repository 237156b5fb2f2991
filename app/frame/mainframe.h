// CMainFrame: the main window. A toolbar and a menu bar built from the
// command table, a status bar whose message pane shows the status texts,
// and a splitter with the results list above the contents pane. It is the
// engine's main-frame link (posted commands run through the command table
// in the order posted; a stand-in installed for a job that started before
// the window stays installed until it hands over to the window), shows the
// worker's progress (its latest status text and window title, at most about
// 20 times a second, the worker never waiting for it; both are shown before
// any command posted after them runs),
// restores and saves its placement and the list height, tracks which pane is
// active for the command routing, and opens the help pages.
// Owns its widgets and the command table; the panes are given to it by the
// start-up code and become its children. The document and the application
// outlive it. User-interface thread only (PostCommand and SetWindowTitle:
// any thread).
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "frame/commandtable.h"
#include "host/latesttext.h"
#include "host/tovrinapp.h"

class CContextHelp;
class QLabel;
class QTimer;
class QMenu;
class QSplitter;

class CMainFrame : public QMainWindow, public CMainFrameLink {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxStatusText = 256;
    // The least time between two shows of the worker's progress.
    static constexpr int kProgressIntervalMs = 50;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CCommandTable& Commands() { return *m_pCommands; }
    // F1 in dialogs and the context-help mode of Shift+F1.
    CContextHelp& ContextHelp() { return *m_pHelp; }

    // The two panes, placed in the splitter (list above). Either may be null
    // for a frame without views.
    void SetPanes(QWidget* list, QWidget* contents);
    QWidget* GetListPane() const { return m_pList; }
    QWidget* GetContentsPane() const { return m_pContents; }
    QSplitter* GetSplitter() const { return m_pSplitter; }

    // CMainFrameLink
    void PostCommand(unsigned id) override;
    void SetStatusText(const std::string& text) override;
    void SetWindowTitle(const std::string& title) override;

    QString GetStatusText() const;
    // Brings the window before the user: a minimised window comes back in
    // the state it was minimised from (a maximised one maximised), then it is
    // raised and activated.
    void BringForward();
    // The window title of an index: its file name and " - tovrin".
    void SetDocumentTitle(const std::string& path);

    // The recent indexes as File menu items (ids kFileMru1 ...).
    void SetRecentFiles(const std::vector<std::string>& paths);

    // Placement ("WindowPlacement", 44 bytes: the window's normal place and
    // size, without its frame, as setGeometry takes it back), the bar state
    // ("TovrinBarState": toolbar and status bar shown, the toolbar's side)
    // and the list height ("List View" "Height"), read at creation and
    // written when closing; placement and bar state not in command-line
    // mode. A window closed maximised or minimised comes back normal.
    void RestorePlacement();
    void SavePlacement() const;
    void RestoreBarState();
    void SaveBarState() const;
    // Off: closing writes no placement and no bar state (a process started
    // for automation).
    void SetPlacementSaved(bool saved) { m_bSavePlacement = saved; }
    // The place and size the window has when neither maximised nor
    // minimised.
    QRect NormalGeometry() const;
    void RestoreListHeight();
    void SaveListHeight() const;

    // Asked before the window closes (the document's CanCloseFrame); the
    // window stays when it answers false.
    void SetCloseQuery(std::function<bool()> query) { m_closeQuery = std::move(query); }
    // Runs once the window has agreed to close, before it is hidden.
    void SetOnClosing(std::function<void()> closing) { m_onClosing = std::move(closing); }

    // Help: the page of a help id from "HelpIDs.txt" in the help folder
    // (command 4: the getting-started page is the default).
    void WinHelp(unsigned data, unsigned command);

    // Files dropped on the window (local files of a text/uri-list), in the
    // order dropped; the handler runs once the drop has ended, so the drag's
    // source never waits for what opening them shows.
    void SetDropHandler(std::function<void(const std::vector<std::string>&)> handler) {
        m_dropHandler = std::move(handler);
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnFocusChanged(QWidget* old, QWidget* now);
    // ID_SHOW_STATUS and the worker's titles: the latest progress now, then
    // again every interval for as long as it keeps changing.
    void OnProgressPosted();
    void OnProgressInterval();
    // Shows the status text and the title that changed since last shown.
    bool ShowLatestProgress(bool release);
    void NoteNormalGeometry();
    void RegisterFrameCommands();

    CCommandTable* m_pCommands;
    CContextHelp* m_pHelp;
    QSplitter* m_pSplitter;
    QLabel* m_pStatusLabel;
    QMenu* m_pFileMenu = nullptr;
    QWidget* m_pList = nullptr;
    QWidget* m_pContents = nullptr;
    std::string m_strStatusText;
    CLatestText m_title;
    QTimer* m_pProgressTimer;
    std::function<bool()> m_closeQuery;
    std::function<void()> m_onClosing;
    std::function<void(const std::vector<std::string>&)> m_dropHandler;
    QRect m_normalGeometry;
    bool m_bSavePlacement = true;
};
