#include "startup/singleinstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QEventLoop>
#include <limits>

namespace {
// A hand-over waits as long as the running copy needs (a Search dialog may
// be open on it).
constexpr int kNoTimeout = std::numeric_limits<int>::max();
constexpr int kPollMs = 100;
// How often a waiting hand-over looks whether its bus is still there.
constexpr int kBusCheckMs = 250;
constexpr const char* kRefusedError = "org.freedesktop.DBus.Error.InvalidArgs";
}  // namespace

CSingleInstance::CSingleInstance(QObject* parent) : QObject(parent) {
    qDBusRegisterMetaType<QList<QByteArray>>();
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &CSingleInstance::ProcessPending);
}

CSingleInstance::Claim CSingleInstance::ClaimName() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return Claim::kNoBus;
    // The object first: a call that comes the moment the name is ours finds it.
    bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(kService, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        bus.unregisterObject(kPath);
        return Claim::kNoBus;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) return Claim::kFirst;
    bus.unregisterObject(kPath);
    return Claim::kOtherRuns;
}

CSingleInstance::HandOverResult CSingleInstance::HandOverTo(const std::vector<std::string>& args,
                                                      const std::string& cwd,
                                                      std::string& message) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return HandOverResult::kNoCopy;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "HandOver");
    QList<QByteArray> argv;
    for (const std::string& a : args) argv << QByteArray(a.data(), qsizetype(a.size()));
    call << QVariant::fromValue(argv) << QByteArray(cwd.data(), qsizetype(cwd.size()));
    // A call blocked on the bus would wait for ever once the bus is gone (the
    // session ending under a running copy's open dialog): it is watched.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, kNoTimeout));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer busCheck;
    QObject::connect(&busCheck, &QTimer::timeout, &loop, [&loop, &bus] {
        if (!bus.isConnected()) loop.quit();
    });
    busCheck.start(kBusCheckMs);
    if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Gone, the bus may also have failed the call: the copy may still run.
    if (!watcher.isFinished() || !bus.isConnected()) {
        message = "The session bus went away before the running copy took the command line.";
        return HandOverResult::kBusGone;
    }
    const QDBusMessage reply = watcher.reply();
    if (reply.type() == QDBusMessage::ReplyMessage) return HandOverResult::kTaken;
    if (reply.errorName() == QLatin1String(kRefusedError)) {
        message = reply.errorMessage().toStdString();
        return HandOverResult::kRefused;
    }
    return HandOverResult::kNoCopy;
}

std::string CSingleInstance::RefusalReason(const QList<QByteArray>& argv, const QByteArray& cwd) {
    std::size_t total = std::size_t(cwd.size()) + 1;
    for (const QByteArray& a : argv) {
        if (std::size_t(a.size()) >= kMaxArgument)
            return "An argument of " + std::to_string(a.size()) +
                   " bytes is longer than a command line can carry (" +
                   std::to_string(kMaxArgument - 1) + " bytes).";
        total += std::size_t(a.size()) + 1;
    }
    if (std::size_t(cwd.size()) >= kMaxArgument)
        return "The folder of " + std::to_string(cwd.size()) + " bytes is longer than a path can be.";
    if (total > kMaxCommandLine)
        return "The command line of " + std::to_string(total) +
               " bytes is longer than a command line can carry (" +
               std::to_string(kMaxCommandLine) + " bytes).";
    return {};
}

void CSingleInstance::HandOver(const QList<QByteArray>& argv, const QByteArray& cwd) {
    // Refused before anything of it is kept or shown.
    if (const std::string why = RefusalReason(argv, cwd); !why.empty()) {
        sendErrorReply(QLatin1String(kRefusedError), QString::fromStdString(why));
        return;
    }
    Pending pending;
    pending.call = message();
    setDelayedReply(true);
    for (const QByteArray& a : argv) pending.args.emplace_back(a.constData(), std::size_t(a.size()));
    pending.cwd.assign(cwd.constData(), std::size_t(cwd.size()));
    m_pending.push_back(std::move(pending));
    m_timer.start();
    // Often the copy is idle: no need to wait for the timer.
    QMetaObject::invokeMethod(this, &CSingleInstance::ProcessPending, Qt::QueuedConnection);
}

void CSingleInstance::ProcessPending() {
    if (m_bProcessing) return;
    while (!m_pending.empty()) {
        if (m_idle && !m_idle()) return;
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        // Taken: the caller goes on while the line runs here.
        QDBusConnection::sessionBus().send(next.call.createReply());
        m_bProcessing = true;
        if (m_processor) m_processor(next.args, next.cwd);
        m_bProcessing = false;
    }
    m_timer.stop();
}
