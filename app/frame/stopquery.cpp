/*
 * Holds back input during a long operation on the user-interface thread and notices a request to
 * stop it. The outermost Begin installs an event filter on the whole application, and the matching
 * End removes it. While installed, the filter swallows input to widgets, keeps a clone of each
 * event, and sets the stop flag on a press aimed at a watched pane. Poll runs the event loop at
 * most once per kPollIntervalMs, so those events reach the filter. End posts the kept clones again
 * in the order they came.
 */
#include "frame/stopquery.h"

#include <QApplication>
#include <QWidget>

namespace {

// Only these types are held. Paint, resize and timer events pass, so the window keeps redrawing
// during the operation.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

CStopQuery::CStopQuery(QObject* parent) : QObject(parent) {}

CStopQuery::~CStopQuery() {
    // The filter is still installed if the query is destroyed while a scope is open.
    if (m_nDepth > 0) qApp->removeEventFilter(this);
}

void CStopQuery::Watch(QWidget* pane) { m_panes.emplace_back(pane); }

void CStopQuery::Unwatch(QWidget* pane) {
    // Also removes panes that have been destroyed, which their QPointers show as null.
    std::erase_if(m_panes, [pane](const QPointer<QWidget>& p) { return p == pane || !p; });
}

CStopQuery::Scope::Scope(CStopQuery* query) : m_pQuery(query) {
    if (m_pQuery) m_pQuery->Begin();
}

CStopQuery::Scope::~Scope() {
    if (m_pQuery) m_pQuery->End();
}

void CStopQuery::Begin() {
    // Only the step from depth 0 to 1 resets state; a nested Begin only counts.
    if (m_nDepth++ > 0) return;
    m_bStop = false;
    // A modal open before the operation is remembered, so its input is held like any other.
    m_pModalAtBegin = QApplication::activeModalWidget();
    m_sincePoll.start();
    qApp->installEventFilter(this);
}

void CStopQuery::End() {
    // Only the step from depth 1 to 0 finishes.
    if (--m_nDepth > 0) return;
    qApp->removeEventFilter(this);
    m_bStop = false;
    // Delivered in the order they came, after the operation.
    std::vector<Held> held;
    // Swapped out so m_held starts empty for the next scope. An event whose target was destroyed
    // is not posted and is freed with the vector.
    held.swap(m_held);
    for (Held& h : held)
        if (h.target) QCoreApplication::postEvent(h.target, h.event.release());
}

bool CStopQuery::OnPane(QObject* target) const {
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) return false;
    for (const QPointer<QWidget>& pane : m_panes)
        if (pane && (pane == widget || pane->isAncestorOf(widget))) return true;
    return false;
}

bool CStopQuery::InModalOpenedSinceBegin(QObject* target) const {
    QWidget* modal = QApplication::activeModalWidget();
    // Without a modal, or with the modal that was already open at Begin, nothing counts as opened
    // since.
    if (!modal || modal == m_pModalAtBegin) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    return widget && widget->window() == modal;
}

bool CStopQuery::Poll() {
    if (m_nDepth == 0) return false;
    // m_bPolling keeps a poll reached from inside processEvents from running the loop again.
    // Example: polls at 0, 10 and 20 ms only return the flag; the poll at 30 ms runs the loop for
    // up to 30 ms.
    if (!m_bPolling && m_sincePoll.elapsed() >= kPollIntervalMs) {
        m_bPolling = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollIntervalMs);
        m_bPolling = false;
        m_sincePoll.restart();
    }
    return m_bStop;
}

bool CStopQuery::eventFilter(QObject* watched, QEvent* event) {
    if (m_nDepth == 0 || !IsInput(event->type()) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    // An error box shown in the middle of a search must be answerable, or the
    // operation never ends.
    if (InModalOpenedSinceBegin(watched)) return QObject::eventFilter(watched, event);
    // Only presses stop the operation; releases, moves and wheel turns are held but do not stop
    // it.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
        OnPane(watched))
        m_bStop = true;
    // Synthesised shortcut events follow from the key press held back.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::Shortcut)
        m_held.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
    // The original is swallowed; its clone is delivered after End.
    return true;
}
