// CSingleInstance: the interactive main program's single running copy on the
// session bus. The first copy registers the object /com/saltfen/Tovrin/Instance
// and then claims the name com.saltfen.Tovrin.Instance (one atomic request,
// so of two quick starts only one becomes the first copy). A later start
// calls HandOver(aay argv, ay cwd) on it with its own arguments and folder
// and ends when the call returns. The running copy holds each hand-over
// until no modal dialog and no long operation runs, hands it to the
// processor, and replies only then; calls are taken one at a time, in the
// order they came. Without a session bus every copy runs on its own.
// Lives on the user-interface thread for the whole run.
#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CSingleInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.saltfen.Tovrin.Instance")
public:
    static constexpr const char* kService = "com.saltfen.Tovrin.Instance";
    static constexpr const char* kPath = "/com/saltfen/Tovrin/Instance";

    enum class Claim { kFirst, kOtherRuns, kNoBus };

    explicit CSingleInstance(QObject* parent = nullptr);

    // Registers the object and requests the name.
    Claim ClaimName();
    // A later copy's call; false when no copy answered.
    static bool HandOverTo(const std::vector<std::string>& args, const std::string& cwd);

    using Processor = std::function<void(const std::vector<std::string>&, const std::string&)>;
    void SetProcessor(Processor processor) { m_processor = std::move(processor); }
    // Whether a hand-over may run now (no modal dialog, no long operation).
    void SetIdleTest(std::function<bool()> idle) { m_idle = std::move(idle); }

public slots:
    void HandOver(const QList<QByteArray>& argv, const QByteArray& cwd);

private:
    void ProcessPending();

    struct Pending {
        QDBusMessage call;
        std::vector<std::string> args;
        std::string cwd;
    };
    std::deque<Pending> m_pending;
    Processor m_processor;
    std::function<bool()> m_idle;
    QTimer m_timer;
    bool m_bProcessing = false;
};
