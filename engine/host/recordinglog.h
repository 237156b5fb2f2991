// CRecordingLog: a document message log for tests: keeps what quiet mode
// appends, as one text like the document's log. Any thread; guarded by a lock.
#pragma once

#include <mutex>
#include <string>

#include "host/tovrinapp.h"

class CRecordingLog : public CMessageLog {
public:
    void AddMessage(const std::string& text) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_text += text;
    }
    std::string GetText() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_text;
    }

private:
    mutable std::mutex m_lock;
    std::string m_text;
};
