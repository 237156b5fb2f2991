// CStopQuery: the idle stop query while a long operation runs on the
// user-interface thread (a search, a file load, stepping through hits). While
// a CStopQuery::Scope lives, the event loop is run about every 30 ms from the
// engine's stop polls so the window keeps painting; a mouse press or key
// press on one of the watched panes sets the stop request, and every input
// event meanwhile is held back and delivered again once the outermost scope
// ends (so the click that stopped a search still selects its row). A message
// box or dialog opened during the operation takes its input as usual.
// User-interface thread only; the watched panes must outlive the query or be
// removed with Unwatch.
#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QWidget;

class CStopQuery : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 30;

    explicit CStopQuery(QObject* parent = nullptr);
    ~CStopQuery() override;

    void Watch(QWidget* pane);
    void Unwatch(QWidget* pane);

    // One long operation; scopes nest.
    class Scope {
    public:
        explicit Scope(CStopQuery* query);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CStopQuery* m_pQuery;
    };

    bool IsActive() const { return m_nDepth > 0; }
    // What a Scope does, for callers whose operation spans two calls.
    void Begin();
    void End();
    // The engine's poll: runs the event loop when it is due and answers
    // whether a click or key on a pane arrived since the scope began.
    bool Poll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnPane(QObject* target) const;
    bool InModalOpenedSinceBegin(QObject* target) const;

    std::vector<QPointer<QWidget>> m_panes;
    struct Held {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
    QPointer<QWidget> m_pModalAtBegin;
    QElapsedTimer m_sincePoll;
    int m_nDepth = 0;
    bool m_bStop = false;
    bool m_bPolling = false;
};
