// CAutomationBroker: the service com.saltfen.Tovrin, which the bus starts on
// demand (its service file runs the program with -Automation). For every
// CreateFileIndex it starts one index server process of the same program,
// handing it a fresh random token, the caller's unique name (for a bound
// server) and the idle time in its environment, never on its command line;
// the call is answered once that process has registered with the token, or
// with Error.ServerStartFailed after 20 s. A registration counts only from
// the process the broker started (its process id is checked) and only once.
// The broker ends by itself when nothing has been pending for a while (it
// gives up its name first and answers what was already on its way), and
// when its bus goes away. The servers it starts register with its unique
// name, and work in their caller's folder.
// User-interface thread only.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>

#include <map>

class CAutomationBroker : public QObject, public QDBusContext {
    Q_OBJECT
public:
    explicit CAutomationBroker(QDBusConnection bus);
    ~CAutomationBroker() override;

    // Registers the object and claims the well-known name; false with the
    // reason when that fails (another broker runs, no bus).
    bool Start(QString& error);

public Q_SLOTS:
    QString CreateFileIndex(uint idleSeconds, QDBusObjectPath& index);
    void RegisterServer(const QString& token);

private Q_SLOTS:
    void OnTick();

private:
    struct Pending {
        QDBusMessage call;
        qint64 pid = 0;
        qint64 deadline = 0;  // ms since the epoch
    };

    QDBusConnection m_bus;
    std::map<QString, Pending> m_pending;  // by token
    QTimer m_timer;
    qint64 m_nIdleSince = 0;
    qint64 m_nReleasedAt = 0;  // when the well-known name was given up, else 0
};
