#include "automationserver.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDateTime>

#include "adaptorready.h"
#include "automationapp.h"
#include "automationnames.h"
#include "host/strings.h"
#include "criteriatree.h"
#include "fileindexadaptor.h"
#include "core/commandids.h"
#include "fileindexobject.h"
#include "frame/mainframe.h"
#include "quietscope.h"
#include "resultsadaptor.h"
#include "resultsobject.h"
#include "serveradaptor.h"
#include "tovrindoc.h"
#include "tovrinresults.h"

namespace {

constexpr unsigned kNoSessionBus = 10001;

constexpr int kBusCheckMs = 1000;
constexpr int kRegisterTimeoutMs = 20000;
// Process ids stay below 2^22 on Linux: numbers k << 22 | pid never meet
// another live server's.
constexpr int kPidBits = 22;
// A message may be 128 MiB with its header; a reply stays well below.
constexpr qsizetype kMaxReplyBytes = 64 << 20;

}  // namespace

CAutomationServer::CAutomationServer(CAutomationApp& app, QDBusConnection bus, QString owner,
                                     unsigned idleSeconds)
    : m_app(app), m_bus(std::move(bus)), m_owner(std::move(owner)), m_nIdleSeconds(idleSeconds) {
    m_pDoc = std::make_unique<CTovrinDoc>();
    {
        // A client's index starts as a new one, with the installed include list.
        CQuietScope quiet;
        m_pDoc->OnNewDocument();
    }
    m_pFileIndex = std::make_unique<CFileIndexObject>(*this);
    new FileIndexAdaptor(m_pFileIndex.get());
    new ServerAdaptor(this);
    MakeAdaptorsReady(m_pFileIndex.get());
    MakeAdaptorsReady(this);
    m_pCriteria = std::make_unique<CCriteriaTree>(*this);
    m_nLastActivity = QDateTime::currentMSecsSinceEpoch();
}

CAutomationServer::~CAutomationServer() {
    m_pFileIndex->AnswerWaitingCall(false);
    m_results.clear();
    // The document waits for a running worker before it goes; the window
    // after it, since the worker may use it till then.
    m_app.SetQuiet(true);
    m_pDoc.reset();
    m_pFrame.reset();
}

bool CAutomationServer::Start(const QString& token, const QString& broker, QString& error) {
    if (!m_bus.isConnected()) {
        error = QString::fromStdString(LoadAppString(kNoSessionBus));
        return false;
    }
    if (!m_bus.registerObject(automation::kRootPath, this, QDBusConnection::ExportAdaptors) ||
        !m_bus.registerObject(automation::kFileIndexPath, m_pFileIndex.get(),
                              QDBusConnection::ExportAdaptors) ||
        !m_bus.registerVirtualObject(automation::kCriteriaPath, m_pCriteria.get(),
                                     QDBusConnection::SubPath)) {
        error = QStringLiteral("Could not register the objects");
        return false;
    }
    if (!m_owner.isEmpty()) {
        auto* watcher = new QDBusServiceWatcher(m_owner, m_bus,
                                                QDBusServiceWatcher::WatchForUnregistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                &CAutomationServer::OnOwnerGone);
        // Gone before the watch began: nobody will ever call.
        if (!m_bus.interface()->isServiceRegistered(m_owner).value()) {
            error = QStringLiteral("The client left before its server started");
            return false;
        }
    }
    const QString brokerName = broker.isEmpty() ? QString(automation::kBrokerName) : broker;
    QDBusMessage call =
        QDBusMessage::createMethodCall(brokerName, automation::kRootPath,
                                       automation::kBrokerInterface, QStringLiteral("RegisterServer"));
    call << token;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kRegisterTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error = QStringLiteral("The broker refused the server: ") + reply.errorMessage();
        return false;
    }
    connect(&m_busTimer, &QTimer::timeout, this, &CAutomationServer::OnBusCheck);
    m_busTimer.start(kBusCheckMs);
    if (m_owner.isEmpty() && m_nIdleSeconds > 0) {
        connect(&m_idleTimer, &QTimer::timeout, this, &CAutomationServer::OnIdleCheck);
        m_idleTimer.start(250);
    }
    return true;
}

bool CAutomationServer::AdmitMessage(const QDBusMessage& message, QDBusMessage& refusal) {
    if (!m_owner.isEmpty() && message.service() != m_owner) {
        refusal = message.createErrorReply(
            QDBusError::AccessDenied,
            QStringLiteral("This object belongs to another connection"));
        return false;
    }
    NoteActivity();
    return true;
}

bool CAutomationServer::Admit(const QDBusContext& call) {
    if (!call.calledFromDBus()) return true;
    QDBusMessage refusal;
    if (AdmitMessage(call.message(), refusal)) return true;
    call.sendErrorReply(refusal.errorName(), refusal.errorMessage());
    return false;
}

bool CAutomationServer::IsBusy() const {
    return m_pDoc->IsWorkerRunning() || m_app.IsBusy() || m_app.IsInDialog();
}

bool CAutomationServer::RefuseIfBusy(const QDBusContext& call) {
    if (!IsBusy()) return false;
    if (call.calledFromDBus())
        call.sendErrorReply(automation::kErrorBusy,
                            m_app.IsInDialog()
                                ? QStringLiteral("Another call waits in a dialog")
                                : QStringLiteral("A build or update of the index is running"));
    return true;
}

bool CAutomationServer::RefuseIfTooLong(const QDBusContext& call, const QString& text) {
    // Each UTF-16 unit takes at most three bytes of UTF-8.
    if (text.size() * 3 <= kMaxReplyBytes || text.toUtf8().size() <= kMaxReplyBytes) return false;
    if (call.calledFromDBus())
        call.sendErrorReply(automation::kErrorFailed,
                            QStringLiteral("The text is too long for one D-Bus message (%1 "
                                           "characters); ask for less")
                                .arg(text.size()));
    return true;
}

void CAutomationServer::NoteActivity() { m_nLastActivity = QDateTime::currentMSecsSinceEpoch(); }

quint64 CAutomationServer::NextNumber() {
    return (++m_nCounter << kPidBits) |
           static_cast<quint64>(QCoreApplication::applicationPid() & ((1 << kPidBits) - 1));
}

QDBusObjectPath CAutomationServer::AddResults(std::unique_ptr<CTovrinResults> results) {
    const quint64 n = NextNumber();
    const QString path = automation::kResultsPath + QLatin1Char('/') + QString::number(n);
    auto object = std::make_unique<CResultsObject>(*this, std::move(results));
    new ResultsAdaptor(object.get());
    MakeAdaptorsReady(object.get());
    m_bus.registerObject(path, object.get(), QDBusConnection::ExportAdaptors);
    m_results.emplace(n, std::move(object));
    return QDBusObjectPath(path);
}

const CSearchCriteria* CAutomationServer::FindCriteria(const QDBusObjectPath& path) const {
    return m_pCriteria->Find(path.path());
}

QDBusObjectPath CAutomationServer::CreateSearchCriteria() {
    if (!Admit(*this)) return {};
    return QDBusObjectPath(m_pCriteria->Add(NextNumber()));
}

void CAutomationServer::Release(const QDBusObjectPath& object) {
    if (!Admit(*this)) return;
    const QString path = object.path();
    if (path == automation::kFileIndexPath && m_bIndexHeld) {
        ReleaseIndex();
        return;
    }
    if (m_pCriteria->Remove(path)) return;
    const QString prefix = automation::kResultsPath + QLatin1Char('/');
    if (path.startsWith(prefix)) {
        bool ok = false;
        const quint64 n = path.mid(prefix.size()).toULongLong(&ok);
        auto it = ok ? m_results.find(n) : m_results.end();
        if (it != m_results.end()) {
            m_bus.unregisterObject(path);
            it->second.release()->deleteLater();
            m_results.erase(it);
            return;
        }
    }
    sendErrorReply(QDBusError::UnknownObject, QStringLiteral("No such object here: ") + path);
}

void CAutomationServer::ReleaseIndex() {
    m_bIndexHeld = false;
    // A window the client asked for stays with the user until it closes.
    if (!m_bWindowOpen) {
        Shutdown();
        return;
    }
    m_bus.unregisterObject(automation::kFileIndexPath);
}

bool CAutomationServer::ShowWindow() {
    if (m_bWindowOpen || m_bEnding || !m_app.AreWindowsAllowed()) return false;
    if (!m_pFrame) {
        // The frame makes itself the application's main frame: status texts,
        // the worker's titles and Quit reach it from now on.
        m_pFrame = std::make_unique<CMainFrame>();
        // A process started for automation writes nothing the user keeps.
        m_pFrame->SetPlacementSaved(false);
        m_pFrame->RestorePlacement();
        m_pFrame->SetOnClosing([this] { OnWindowClosed(); });
        // The user may stop a build from the window; its end gives the window
        // its title back (progress texts were shown there).
        CCommandTable& commands = m_pFrame->Commands();
        const auto restoreTitle = [this] { m_pFrame->SetDocumentTitle(m_pDoc->GetPathName()); };
        commands.SetHandler(CommandOwner::kApplication, ID_BUILD_FINISHED, restoreTitle);
        commands.SetHandler(CommandOwner::kApplication, ID_UPDATE_FINISHED, restoreTitle);
        commands.SetHandler(
            CommandOwner::kApplication, cmd::kIndexStop, [this] { m_app.SetStopRequest(true); },
            [this] { return CommandState::Enabled(m_app.IsBusy()); });
    } else {
        m_app.SetMainFrame(m_pFrame.get());
    }
    m_pFrame->SetDocumentTitle(m_pDoc->GetPathName());
    m_pFrame->SetStatusText(m_app.GetStatusMessage());
    m_pFrame->show();
    m_bWindowOpen = true;
    return true;
}

CMainFrame* CAutomationServer::Window() const { return m_bWindowOpen ? m_pFrame.get() : nullptr; }

void CAutomationServer::OnWindowClosed() {
    // A closed window stays hidden until the server ends or shows it again:
    // a running worker may still hold it as the main frame it read.
    m_bWindowOpen = false;
    if (m_app.GetMainFrame() == m_pFrame.get()) m_app.SetMainFrame(nullptr);
    if (!m_bIndexHeld) {
        Shutdown();
        return;
    }
    // The idle time of an unbound server starts again now.
    NoteActivity();
}

void CAutomationServer::Shutdown() {
    if (m_bEnding) return;
    m_bEnding = true;
    // Never mid-build: the worker is stopped and waited for; nothing is saved.
    if (m_pDoc->IsWorkerRunning()) {
        m_app.SetQuiet(true);
        m_app.SetStopRequest(true);
        m_pDoc->WaitForWorker();
    }
    QCoreApplication::quit();
}

void CAutomationServer::OnOwnerGone(const QString& name) {
    // The owner's objects go with it; a window it asked for stays.
    if (name == m_owner) ReleaseIndex();
}

void CAutomationServer::OnIdleCheck() {
    // Never while work runs or the user has the window.
    if (IsBusy() || m_bWindowOpen) {
        NoteActivity();
        return;
    }
    const qint64 idle = QDateTime::currentMSecsSinceEpoch() - m_nLastActivity;
    if (idle >= static_cast<qint64>(m_nIdleSeconds) * 1000) Shutdown();
}

void CAutomationServer::OnBusCheck() {
    if (!m_bus.isConnected()) Shutdown();
}
