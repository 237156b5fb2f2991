// CFrameStandIn: the engine's main-frame link while the main window is still
// being built, for a build or update that starts before it (a command-line
// run starts its work at once and builds its window meanwhile). It keeps
// what the worker and the start-up send meanwhile: the commands posted, in
// their order, the latest status text shown at once and the latest window
// title. Attach hands them to the window and installs the window in its
// place; whatever still comes through the stand-in after that (a worker
// that took it just before) goes on to the window, behind what was kept.
// Owned by the application object, which detaches it before the window
// goes. PostCommand and SetWindowTitle: any thread; the others: the
// user-interface thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/tovrinapp.h"

class CFrameStandIn : public CMainFrameLink {
public:
    // Installs this stand-in as app's main frame.
    void Install(CTovrinApp& app);
    // Hands what was kept to frame (the status text, the title, then the
    // commands) and installs frame as app's main frame.
    void Attach(CMainFrameLink& frame, CTovrinApp& app);
    // The window is about to go: nothing is handed on any more, and app no
    // longer names the stand-in.
    void Detach(CTovrinApp& app);

    // CMainFrameLink
    void PostCommand(unsigned id) override;
    void SetStatusText(const std::string& text) override;
    void SetWindowTitle(const std::string& title) override;

private:
    std::mutex m_lock;
    CMainFrameLink* m_pFrame = nullptr;
    bool m_bDetached = false;
    std::vector<unsigned> m_commands;
    std::optional<std::string> m_status;
    std::optional<std::string> m_title;
};
