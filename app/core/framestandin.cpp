#include "framestandin.h"

void CFrameStandIn::Install(CTovrinApp& app) { app.SetMainFrame(this); }

void CFrameStandIn::Attach(CMainFrameLink& frame, CTovrinApp& app) {
    // Held while the kept texts and commands are handed on and until the
    // window is installed: a command posted meanwhile waits, and then goes
    // behind them.
    std::lock_guard<std::mutex> lock(m_lock);
    // Only the latest status and title were kept, and they go before the kept commands.
    if (m_status) frame.SetStatusText(*m_status);
    if (m_title) frame.SetWindowTitle(*m_title);
    for (unsigned id : m_commands) frame.PostCommand(id);
    m_commands.clear();
    m_status.reset();
    m_title.reset();
    // m_pFrame is set under the lock after the kept commands, so a PostCommand waiting on the lock
    // goes straight to frame, behind them; nothing is kept from here on.
    m_pFrame = &frame;
    app.SetMainFrame(&frame);
}

void CFrameStandIn::Detach(CTovrinApp& app) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pFrame = nullptr;
    m_bDetached = true;
    if (app.GetMainFrame() == this) app.SetMainFrame(nullptr);
}

void CFrameStandIn::PostCommand(unsigned id) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_pFrame)
        m_pFrame->PostCommand(id);
    else if (!m_bDetached)
        m_commands.push_back(id);
}

void CFrameStandIn::SetStatusText(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_pFrame)
        m_pFrame->SetStatusText(text);
    else if (!m_bDetached)
        m_status = text;
}

void CFrameStandIn::SetWindowTitle(const std::string& title) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_pFrame)
        m_pFrame->SetWindowTitle(title);
    else if (!m_bDetached)
        m_title = title;
}
