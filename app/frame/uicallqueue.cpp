/*
 * Runs work on the queue's own thread for other threads and makes them wait for it. Call runs the
 * work at once on that thread; from any other thread it queues a stack Pending, posts Drain and
 * blocks until done. Drain runs queued calls outside the lock.
 */
#include "frame/uicallqueue.h"

#include <QThread>

CUiCallQueue::CUiCallQueue(QObject* parent) : QObject(parent) {}

CUiCallQueue::~CUiCallQueue() {
    // Callers still waiting are released without their call having run.
    std::lock_guard<std::mutex> lock(m_lock);
    m_bClosed = true;
    // Marked done so the waiting Call returns; its Pending lives on the caller's stack.
    for (Pending* p : m_queue) p->done = true;
    m_queue.clear();
    m_done.notify_all();
}

void CUiCallQueue::Call(const std::function<void()>& fn) {
    // Running at once avoids waiting on a drain that only this same thread could run.
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    Pending pending{fn};
    std::unique_lock<std::mutex> lock(m_lock);
    // After the destructor has begun, Call returns at once without running fn.
    if (m_bClosed) return;
    m_queue.push_back(&pending);
    QMetaObject::invokeMethod(this, &CUiCallQueue::Drain, Qt::QueuedConnection);
    m_done.wait(lock, [&] { return pending.done; });
}

void CUiCallQueue::Drain() {
    for (;;) {
        Pending* next = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_queue.empty()) return;
            next = m_queue.front();
            m_queue.pop_front();
        }
        // Runs without the lock, so other threads can queue calls meanwhile.
        next->fn();
        std::lock_guard<std::mutex> lock(m_lock);
        next->done = true;
        m_done.notify_all();
    }
}
