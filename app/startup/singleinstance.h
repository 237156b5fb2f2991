// CSingleInstance: the interactive main program's single running copy on the
// session bus. The first copy registers the object /com/saltfen/Tovrin/Instance
// and then claims the name com.saltfen.Tovrin.Instance (one atomic request,
// so of two quick starts only one becomes the first copy). A later start
// calls HandOver(aay argv, ay cwd) on it with its own arguments and folder
// and ends when the call returns. The running copy holds each hand-over
// until no modal dialog and no long operation runs, takes it, replies, and
// only then hands it to the processor, so the caller never waits for the
// dialogs that the processing itself opens; calls are taken one at a time,
// in the order they came. A call whose arguments no command line could carry
// is refused at once with InvalidArgs and a message. Without a session bus
// every copy runs on its own; a bus that goes away while a later start waits
// for its hand-over ends that start's wait.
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

    // The kernel's limit of one argument of a command line (MAX_ARG_STRLEN,
    // its terminating NUL included) and of a whole one.
    static constexpr std::size_t kMaxArgument = 128 * 1024;
    static constexpr std::size_t kMaxCommandLine = 2 * 1024 * 1024;

    // Registers the object and requests the name.
    Claim ClaimName();

    enum class HandOverResult { kTaken, kRefused, kNoCopy, kBusGone };
    // A later copy's call. kRefused: the running copy said why in message.
    // kBusGone: the bus went away before the running copy answered; message
    // says so.
    static HandOverResult HandOverTo(const std::vector<std::string>& args, const std::string& cwd,
                               std::string& message);
    // Why a hand-over cannot be taken; empty when it can.
    static std::string RefusalReason(const QList<QByteArray>& argv, const QByteArray& cwd);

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
