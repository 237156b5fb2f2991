// CAutomationServer: one index server process, started by the broker for one
// client's FileIndex object. It owns the document (CTovrinDoc, no panes),
// the FileIndex object, the results objects, the criteria objects and the
// main window that ShowWindow opens (none before), and
// decides when the process ends: when the owning connection leaves the bus or
// the FileIndex is released, after the idle time of a server that belongs to
// nobody, or when the bus goes away. A main window that ShowWindow opened keeps
// the server while it is open: it ends when the window closes after nobody
// holds the index any more. It never ends in the middle of a build: it stops
// the worker, waits for it and ends without saving.
// The server object itself serves com.saltfen.Tovrin.Server at the root path.
// Every object belongs to the server's owner (none for an unbound server);
// calls from other connections are refused (Admit). Object numbers are never
// reused and carry the process id, so that paths differ between servers.
// User-interface thread only.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

class CAutomationApp;
class CCriteriaTree;
class CFileIndexObject;
class CMainFrame;
class CResultsObject;
class CSearchCriteria;
class CTovrinDoc;
class CTovrinResults;

class CAutomationServer : public QObject, public QDBusContext {
    Q_OBJECT
public:
    // owner: the unique name of the client that owns everything here; empty
    // for a server that belongs to nobody and ends after idleSeconds.
    CAutomationServer(CAutomationApp& app, QDBusConnection bus, QString owner,
                      unsigned idleSeconds);
    ~CAutomationServer() override;

    // Registers the objects and then the server with the broker (by its
    // unique name when given, else the well-known one); false with the
    // reason when that fails (the process then ends).
    bool Start(const QString& token, const QString& broker, QString& error);

    CTovrinDoc& Doc() { return *m_pDoc; }
    CAutomationApp& App() { return m_app; }

    // A call may go on: it comes from the owner (else AccessDenied is sent).
    // Every admitted call counts as activity for the idle time.
    bool Admit(const QDBusContext& call);
    bool AdmitMessage(const QDBusMessage& message, QDBusMessage& refusal);
    // A build or update runs, or a call waits in a dialog: index members
    // answer Error.Busy (sent here when true).
    bool RefuseIfBusy(const QDBusContext& call);
    bool IsBusy() const;
    // A text too long for one D-Bus message (the bus would drop this
    // connection for it): Error.Failed is sent and true returned.
    bool RefuseIfTooLong(const QDBusContext& call, const QString& text);

    // A new results object for a search; its path.
    QDBusObjectPath AddResults(std::unique_ptr<CTovrinResults> results);
    // The criteria object at path in this process; null for any other path.
    const CSearchCriteria* FindCriteria(const QDBusObjectPath& path) const;

    // Opens a main window (a frame without panes, as designed for automation)
    // for the user to watch this server's work; false while one is open
    // and in a process without a display.
    bool ShowWindow();
    // The open window; null when none is open.
    CMainFrame* Window() const;

    // Ends the process: stops and waits for a running worker first.
    void Shutdown();
    bool IsEnding() const { return m_bEnding; }

public Q_SLOTS:
    // com.saltfen.Tovrin.Server
    QDBusObjectPath CreateSearchCriteria();
    void Release(const QDBusObjectPath& object);

private Q_SLOTS:
    void OnOwnerGone(const QString& name);
    void OnIdleCheck();
    void OnBusCheck();

private:
    quint64 NextNumber();
    void NoteActivity();
    // The client lets go of the index (Release, or its connection left).
    void ReleaseIndex();
    void OnWindowClosed();

    CAutomationApp& m_app;
    QDBusConnection m_bus;
    QString m_owner;
    unsigned m_nIdleSeconds;
    std::unique_ptr<CTovrinDoc> m_pDoc;
    std::unique_ptr<CFileIndexObject> m_pFileIndex;
    std::unique_ptr<CCriteriaTree> m_pCriteria;
    std::map<quint64, std::unique_ptr<CResultsObject>> m_results;
    quint64 m_nCounter = 0;
    bool m_bIndexHeld = true;
    std::unique_ptr<CMainFrame> m_pFrame;
    bool m_bWindowOpen = false;
    bool m_bEnding = false;
    QTimer m_idleTimer;
    QTimer m_busTimer;
    qint64 m_nLastActivity = 0;
};
