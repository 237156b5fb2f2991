// CTovrinApp: the application services that the engine calls (status text,
// stop query, busy/stop/quiet/command-line flags, temporary and program
// folders, message boxes, the password prompt). The flags are atomic and may be
// read and written from the user-interface thread and the one worker thread;
// the status text is guarded by a lock held only while it is copied. The
// worker never waits for the window to show a status text: it stores the
// latest one and posts ID_SHOW_STATUS only when none is outstanding, and the
// frame takes the latest text when it handles it.
// One instance per process, installed with SetTovrinApp and owned by whoever
// installed it (the Qt program's application object, or a CHeadlessApp in
// tests and tools). The virtual hooks are what a user interface provides.
// A build or update may begin under one host and go on under the window's,
// which then takes over the first one's state (the protected constructor).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "host/latesttext.h"

// Message-box types and answers, with the values the stored help ids and
// callers use.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    // The second button (No, or Cancel of OK/Cancel) answers Enter.
    MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Commands posted from the worker to the main frame.
enum : unsigned {
    ID_BUILD_FINISHED = 32786,
    ID_SHOW_STATUS = 32788,
    ID_UPDATE_FINISHED = 40001,
    ID_SECOND_INVOCATION = 59394,
};

// What the engine sees of the main frame: a target for posted commands and a
// window title. Calls may come from the worker thread.
class CMainFrameLink {
public:
    virtual ~CMainFrameLink() = default;
    // Queues the command for the user-interface thread, in the order posted.
    virtual void PostCommand(unsigned id) = 0;
    // Shows a status text at once (user-interface thread only).
    virtual void SetStatusText(const std::string& text) = 0;
    // Sets the main window's title (progress of long passes); may be called
    // from the worker, which then does not wait: the latest title is shown.
    virtual void SetWindowTitle(const std::string& title) = 0;
};

// Where quiet-mode messages go: the document's message log.
class CMessageLog {
public:
    virtual ~CMessageLog() = default;
    virtual void AddMessage(const std::string& text) = 0;
};

class CDocumentLink;  // host/documentlink.h

class CTovrinApp {
public:
    CTovrinApp();
    virtual ~CTovrinApp();
    CTovrinApp(const CTovrinApp&) = delete;
    CTovrinApp& operator=(const CTovrinApp&) = delete;

    CMainFrameLink* GetMainFrame() const { return m_s->m_pMainFrame.load(); }
    // A new frame has not been sent the status text yet.
    void SetMainFrame(CMainFrameLink* frame) {
        m_s->m_pMainFrame.store(frame);
        m_s->m_status.Forget();
    }

    // Any thread. Dropped without a main frame; posted while a worker runs
    // (ID_SHOW_STATUS, once until the frame has taken the text).
    void SetStatusMessage(const std::string& text);
    std::string GetStatusMessage() const { return m_s->m_status.Get(); }
    // For the frame that handles ID_SHOW_STATUS: the latest text when it
    // changed since the last take. release: with nothing new, the next text
    // posts ID_SHOW_STATUS again (the frame shows no more texts meanwhile).
    bool TakeStatusMessage(std::string& out, bool release) {
        return release ? m_s->m_status.TakeOrRelease(out) : m_s->m_status.Take(out);
    }

    bool IsStopRequested();
    void SetStopRequest(bool stop) { m_s->m_bStop.store(stop); }
    void SetBusy(bool busy) { m_s->m_bBusy.store(busy); }
    bool IsBusy() const { return m_s->m_bBusy.load(); }
    void SetQuiet(bool quiet) { m_s->m_bQuiet.store(quiet); }
    bool IsQuiet() const { return m_s->m_bQuiet.load(); }
    void SetCommandLineMode(bool on) { m_s->m_bCommandLineMode.store(on); }
    bool IsCommandLineMode() const { return m_s->m_bCommandLineMode.load(); }

    // The private temporary folder (ends in '/'). Set at start-up, before any
    // worker runs.
    const std::string& GetTempDir() const { return m_s->m_strTempDir; }
    void SetTempDir(const std::string& dir) { m_s->m_strTempDir = dir; }
    // Removes the empty sub-folders of the temporary folder; true when no file
    // lies anywhere below it.
    bool CleanTempDir();
    std::string GetProgramFolder() const { return m_s->m_strProgramFolder; }
    void SetProgramFolder(const std::string& dir) { m_s->m_strProgramFolder = dir; }
    // The data installed with the programs (InstalledDataFolder).
    std::string GetInstalledDataFolder() const;
    const std::string& GetIndexPath() const { return m_s->m_strIndexPath; }
    void SetIndexPath(const std::string& dir) { m_s->m_strIndexPath = dir; }

    // The document's message log for quiet mode; null when no document. The
    // log guards its own text: AppMessageBox may append from the worker.
    void SetMessageLog(CMessageLog* log);
    CMessageLog* GetMessageLog() const { return m_s->m_pLog.load(); }
    // Appends text to the message log (dropped when there is none). Any
    // thread; a log is never used once ForgetDocument has returned for it.
    void AddToMessageLog(const std::string& text);

    // The document (m_pDoc): the most recently constructed one, which also
    // becomes the message log; null when none.
    void SetDocument(CDocumentLink* doc);
    CDocumentLink* GetDocument() const { return m_s->m_pDoc.load(); }
    // Called by a document that goes away: clears the document and the
    // message log where they name it, waiting for an append in progress.
    void ForgetDocument(CDocumentLink* doc);

    // Claims the busy flag for a worker about to start: false when a worker
    // runs already. Two starts can never both succeed.
    bool TryClaimBusy() {
        bool expected = false;
        return m_s->m_bBusy.compare_exchange_strong(expected, true);
    }

    // Shows a message box (not in quiet mode) and returns the button pressed.
    virtual int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) = 0;
    // The password prompt of an index load: false when cancelled.
    virtual bool AskPassword(const std::string& message, std::string& password) = 0;
    // A key press or mouse click waiting for one of the panes (idle stop
    // query): the document's answer; nothing waits without a document.
    virtual bool IsStopKeyPending();
    // Handles the messages sent to the program's windows meanwhile; called by
    // every wait of the user-interface thread for the worker, which may be
    // waiting for the user-interface thread itself (a message box).
    virtual void ProcessSentMessages() {}
    // The system's warning sound of a box type (MB_ICONEXCLAMATION ...).
    virtual void MessageBeep(unsigned /*type*/) {}

protected:
    // Takes over from predecessor, whose worker may still run: both hosts
    // share one set of flags, links, texts and folders from here on, so what
    // either sets the other sees.
    explicit CTovrinApp(CTovrinApp& predecessor);

private:
    struct State {
        std::atomic<bool> m_bBusy{false};
        std::atomic<bool> m_bStop{false};
        std::atomic<bool> m_bQuiet{false};
        std::atomic<bool> m_bCommandLineMode{false};
        std::atomic<CMainFrameLink*> m_pMainFrame{nullptr};
        std::atomic<CMessageLog*> m_pLog{nullptr};
        std::atomic<CDocumentLink*> m_pDoc{nullptr};
        // Held while the log is appended to or changed, so a log is never
        // reached after its document has forgotten itself.
        std::mutex m_logLock;
        CLatestText m_status;
        std::string m_strTempDir;
        std::string m_strProgramFolder;
        std::string m_strIndexPath;
    };
    std::shared_ptr<State> m_s;
};

// The installed application object; asserts that one is installed.
CTovrinApp* GetTovrinApp();
// The installed application object, or null when none is.
CTovrinApp* PeekTovrinApp();
// Installs app (null uninstalls); an application object uninstalls itself
// when it is destroyed.
void SetTovrinApp(CTovrinApp* app);

// In quiet mode the text and a line feed go to the message log (dropped when
// there is none) and the answer is IDNO whatever the box type; otherwise the
// box is shown and the button pressed is returned. Any thread.
int AppMessageBox(const std::string& text, unsigned type = MB_OK, unsigned helpId = 0);
int AppMessageBoxId(unsigned stringId, unsigned type = MB_OK, unsigned helpId = 0);

// Removes every empty sub-folder below folder (which ends in '/'); true when no
// file lies below it. Never follows a link: a link is kept like a file. Refuses
// (false, nothing removed) an empty or relative path, one with "." or ".."
// parts, the root, the home folder or a folder above it, and a folder that is
// itself a link. Stops at the first folder it cannot remove (false).
bool RemoveEmptyFolders(const std::string& folder);
