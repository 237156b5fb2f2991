// CEarlyJob: a build or update ("-b", "-u") begun before its main window
// exists, so that the work runs while the window is loaded and built. Start
// opens the index in a document and starts its worker; the main frame the
// engine sees meanwhile is a stand-in that keeps what is sent to it, and the
// pane fonts stored with the index are held for the panes. The window
// program's application object then takes the document (and the recent-list
// change of the open) and keeps the job for its stand-in and held fonts.
// Owns the document until it is taken, the stand-in, the held fonts and the
// lock that keeps a second run of the index out; the host must outlive it.
// Start-up thread (the one that becomes the user-interface thread).
#pragma once

#include <memory>
#include <string>

#include "commandline.h"
#include "framestandin.h"
#include "heldpanefonts.h"
#include "indexjoblock.h"

class CTovrinApp;
class CTovrinDoc;

class CEarlyJob {
public:
    // What the open of the index did, for the recent list.
    enum class Open { kNotTried, kOpened, kFailed };

    CEarlyJob();
    ~CEarlyJob();
    CEarlyJob(const CEarlyJob&) = delete;
    CEarlyJob& operator=(const CEarlyJob&) = delete;

    // line.action is kBuild or kUpdate; the start-up settings are set.
    // Command-line mode, the stand-in installed, the lock taken, the index
    // opened and the worker started: false when one of them failed (told as
    // usual). The document exists afterwards either way.
    bool Start(const CommandLine& line, CTovrinApp& host);
    bool IsStarted() const { return m_bStarted; }
    Open GetOpen() const { return m_open; }
    // The index document's path as it was opened (normalised).
    const std::string& GetPath() const { return m_strPath; }
    // The host the job began under.
    CTovrinApp& GetHost() const { return *m_pHost; }

    // The document, once; the held fonts stay its pane-font link until the
    // panes exist.
    std::unique_ptr<CTovrinDoc> TakeDocument();
    CFrameStandIn& GetStandIn() { return m_standIn; }
    CHeldPaneFonts& GetHeldFonts() { return m_heldFonts; }

private:
    CTovrinApp* m_pHost = nullptr;
    CFrameStandIn m_standIn;
    CHeldPaneFonts m_heldFonts;
    CIndexJobLock m_jobLock;
    std::unique_ptr<CTovrinDoc> m_pDoc;
    std::string m_strPath;
    Open m_open = Open::kNotTried;
    bool m_bStarted = false;
};
