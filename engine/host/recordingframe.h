// CRecordingFrame: a main frame for tests. It records the commands posted to
// it, the status texts shown and the window titles set, in order, and shows
// nothing. Any thread may call it; the records are guarded by a lock. The
// test owns it and must uninstall it (SetMainFrame(nullptr)) or keep it alive
// while the application object may use it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "host/tovrinapp.h"

class CRecordingFrame : public CMainFrameLink {
public:
    void PostCommand(unsigned id) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_commands.push_back(id);
    }
    void SetStatusText(const std::string& text) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_statusTexts.push_back(text);
    }
    void SetWindowTitle(const std::string& title) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_titles.push_back(title);
    }

    std::vector<unsigned> GetPostedCommands() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_commands;
    }
    std::vector<std::string> GetStatusTexts() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_statusTexts;
    }
    std::vector<std::string> GetTitles() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_titles;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_commands.clear();
        m_statusTexts.clear();
        m_titles.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<unsigned> m_commands;
    std::vector<std::string> m_statusTexts;
    std::vector<std::string> m_titles;
};
