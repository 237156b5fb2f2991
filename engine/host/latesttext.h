// CLatestText: a text that one thread keeps changing and another shows, where
// only the latest counts (a progress text, a window title). The writer stores
// each text and learns whether it must wake the reader: only when no wake-up
// is outstanding, so a thousand texts a second cost the reader one wake-up
// until it takes the latest. The reader takes the text when it changed; once
// it has nothing new it releases the slot, and the next text wakes it again.
// Any thread; every call holds the slot's lock only while the text is copied.
#pragma once

#include <mutex>
#include <string>

class CLatestText {
public:
    // Stores text; true when the reader must be woken to show it.
    bool Set(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strText = text;
        m_bNew = true;
        if (m_bWoken) return false;
        m_bWoken = true;
        return true;
    }
    // Stores a text its reader shows at once itself: an older one still
    // waiting is not shown after it.
    void SetShown(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strText = text;
        m_bNew = false;
    }
    std::string Get() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_strText;
    }
    // The text when it changed since the last take; the reader stays woken.
    bool Take(std::string& out) {
        std::lock_guard<std::mutex> lock(m_lock);
        return TakeLocked(out);
    }
    // As Take; with nothing new the reader is released, so the next Set
    // wakes it again.
    bool TakeOrRelease(std::string& out) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (TakeLocked(out)) return true;
        m_bWoken = false;
        return false;
    }

    // Forgets an outstanding wake-up: the reader it went to is gone, and the
    // next text wakes the one that replaced it.
    void Forget() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bWoken = false;
    }

private:
    bool TakeLocked(std::string& out) {
        if (!m_bNew) return false;
        out = m_strText;
        m_bNew = false;
        return true;
    }

    mutable std::mutex m_lock;
    std::string m_strText;
    bool m_bNew = false;    // changed since the reader last took it
    bool m_bWoken = false;  // a wake-up is outstanding or the reader is showing texts
};
