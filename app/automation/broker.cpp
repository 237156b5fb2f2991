#include "broker.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdlib>

#include "adaptorready.h"
#include "automationnames.h"
#include "host/strings.h"
#include "brokeradaptor.h"

namespace {

constexpr unsigned kNoSessionBus = 10001;

constexpr qint64 kRegisterWithinMs = 20000;
// How long the broker stays without anything to do; the bus starts it again.
// Tests shorten it through the environment.
qint64 BrokerIdleMs() {
    const char* value = std::getenv("TOVRIN_BROKER_IDLE_MS");
    const long long ms = value ? std::atoll(value) : 0;
    return ms > 0 ? ms : 30000;
}
constexpr int kTickMs = 250;
// How long the broker still answers after it gave up its name: calls the bus
// routed here before that are already on their way.
constexpr qint64 kDrainMs = 1000;

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

// The folder the calling process works in, so that a relative path the
// caller hands its server means what it means to the caller; empty when it
// cannot be told (the server then keeps the broker's folder).
QString CallerFolder(QDBusConnection& bus, const QString& service) {
    const auto pid = bus.interface()->servicePid(service);
    if (!pid.isValid()) return {};
    const QFileInfo link(QStringLiteral("/proc/%1/cwd").arg(pid.value()));
    const QString folder = link.symLinkTarget();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString NewToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (quint32 w : words) token += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return token;
}

}  // namespace

CAutomationBroker::CAutomationBroker(QDBusConnection bus) : m_bus(std::move(bus)) {
    new BrokerAdaptor(this);
    MakeAdaptorsReady(this);
    connect(&m_timer, &QTimer::timeout, this, &CAutomationBroker::OnTick);
    m_nIdleSince = Now();
}

CAutomationBroker::~CAutomationBroker() {
    for (auto& [token, pending] : m_pending)
        m_bus.send(pending.call.createErrorReply(automation::kErrorServerStartFailed,
                                                 QStringLiteral("The broker ended")));
}

bool CAutomationBroker::Start(QString& error) {
    if (!m_bus.isConnected()) {
        error = QString::fromStdString(LoadAppString(kNoSessionBus));
        return false;
    }
    if (!m_bus.registerObject(automation::kRootPath, this, QDBusConnection::ExportAdaptors)) {
        error = QStringLiteral("Could not register the broker object");
        return false;
    }
    if (!m_bus.registerService(automation::kBrokerName)) {
        error = QStringLiteral("Another broker owns ") + automation::kBrokerName;
        return false;
    }
    m_timer.start(kTickMs);
    return true;
}

QString CAutomationBroker::CreateFileIndex(uint idleSeconds, QDBusObjectPath&) {
    const QString token = NewToken();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(automation::kTokenVariable), token);
    // An index for one-shot use belongs to nobody; any other to its caller.
    env.insert(QLatin1String(automation::kOwnerVariable),
               idleSeconds > 0 ? QString() : message().service());
    env.insert(QLatin1String(automation::kIdleVariable), QString::number(idleSeconds));
    env.insert(QLatin1String(automation::kBrokerVariable), m_bus.baseService());
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({QLatin1String(automation::kAutomationOption)});
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(CallerFolder(m_bus, message().service()));
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        sendErrorReply(automation::kErrorServerStartFailed,
                       QStringLiteral("Could not start the index server: ") + process.errorString());
        return {};
    }
    setDelayedReply(true);
    m_pending[token] = Pending{message(), pid, Now() + kRegisterWithinMs};
    return {};
}

void CAutomationBroker::RegisterServer(const QString& token) {
    auto it = m_pending.find(token);
    const QString sender = message().service();
    if (it == m_pending.end() ||
        static_cast<qint64>(m_bus.interface()->servicePid(sender).value()) != it->second.pid) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Unknown server registration"));
        return;
    }
    QDBusMessage reply = it->second.call.createReply();
    reply << sender << QVariant::fromValue(QDBusObjectPath(automation::kFileIndexPath));
    m_bus.send(reply);
    m_pending.erase(it);
    m_nIdleSince = Now();
}

void CAutomationBroker::OnTick() {
    // A bus that went away takes the broker with it.
    if (!m_bus.isConnected()) {
        QCoreApplication::quit();
        return;
    }
    const qint64 now = Now();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (now < it->second.deadline) {
            ++it;
            continue;
        }
        m_bus.send(it->second.call.createErrorReply(
            automation::kErrorServerStartFailed,
            QStringLiteral("The index server did not register within 20 seconds")));
        it = m_pending.erase(it);
        m_nIdleSince = now;
    }
    if (!m_pending.empty()) return;
    if (m_nReleasedAt == 0) {
        // The name goes first, so that a call sent from now on starts a new
        // broker instead of meeting this one's object gone.
        if (now - m_nIdleSince >= BrokerIdleMs()) {
            m_bus.unregisterService(automation::kBrokerName);
            m_nReleasedAt = now;
        }
    } else if (now - m_nReleasedAt >= kDrainMs) {
        QCoreApplication::quit();
    }
}
