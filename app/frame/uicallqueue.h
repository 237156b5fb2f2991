// CUiCallQueue: how the worker thread gets something done on the
// user-interface thread and waits for it (a message box, the password
// prompt). A call from the user-interface thread runs at
// once; a call from another thread is queued, a drain is posted to the event
// loop, and the caller blocks until the call has run. Every wait of the
// user-interface thread for the worker drains the queue itself (Drain), so
// neither thread waits for the other forever.
// Created and destroyed on the user-interface thread; Call from any thread.
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class CUiCallQueue : public QObject {
    Q_OBJECT
public:
    explicit CUiCallQueue(QObject* parent = nullptr);
    ~CUiCallQueue() override;

    void Call(const std::function<void()>& fn);
    // Runs the queued calls; user-interface thread only.
    void Drain();

private:
    struct Pending {
        std::function<void()> fn;
        bool done = false;
    };
    std::mutex m_lock;
    std::condition_variable m_done;
    std::deque<Pending*> m_queue;
    bool m_bClosed = false;
};
