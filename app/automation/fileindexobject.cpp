/*
 * Exposes the document's index operations as D-Bus slots, each reaching the index through the
 * server's Doc(). Nearly every slot first calls Admit, and the slots that touch the index also
 * call RefuseIfBusy; a refused call has already been answered, so the slot just returns a default
 * value. Build and Update start the worker and, when asked to wait, park the call as a delayed
 * reply that a timer polls and answers when the worker ends or the time limit passes. Searches and
 * list changes run inside a CQuietScope; search exceptions become Failed error replies.
 */
#include "fileindexobject.h"

#include <QDBusConnection>
#include <QDBusError>

#include <new>

#include "automationapp.h"
#include "automationindex.h"
#include "automationnames.h"
#include "automationsearch.h"
#include "automationserver.h"
#include "base/exceptions.h"
#include "host/strings.h"
#include "quietscope.h"
#include "qttext.h"
#include "tovrindoc.h"

namespace {

// Polling interval for a waiting Build or Update, and so the longest delay between the worker
// ending and the answer.
constexpr int kWaitTickMs = 20;

// Paths and patterns are file-system bytes; they travel as UTF-8.
std::string PathBytes(const QString& text) { return text.toStdString(); }
QString PathText(const std::string& bytes) { return QString::fromStdString(bytes); }

}  // namespace

// The timer is set up here but only started by StartAndWait.
CFileIndexObject::CFileIndexObject(CAutomationServer& server) : m_server(server) {
    m_waitTimer.setInterval(kWaitTickMs);
    connect(&m_waitTimer, &QTimer::timeout, this, &CFileIndexObject::OnWaitTick);
}

// A parked call is answered with false, so its client is not left waiting on a destroyed object.
CFileIndexObject::~CFileIndexObject() { AnswerWaitingCall(false); }

// Admit comes first, so a caller that isn't the owner gets the owner refusal rather than Busy.
bool CFileIndexObject::AdmitIndexCall() {
    return m_server.Admit(*this) && !m_server.RefuseIfBusy(*this);
}

void CFileIndexObject::Quit() {
    // The main window closes when there is one; a server without one ends by
    // its own rules (Release, the owner leaving, the idle time).
    if (!m_server.Admit(*this)) return;
    // The command is only posted, so the call returns before the window closes.
    if (CMainFrameLink* frame = m_server.App().GetMainFrame()) frame->PostCommand(57665);
}

bool CFileIndexObject::OpenIndex(const QString& path) {
    if (!AdmitIndexCall()) return false;
    return OpenIndexQuietly(m_server.Doc(), PathBytes(path));
}

QDBusObjectPath CFileIndexObject::SearchFor(const QString& query) { return Search(query, nullptr); }

QDBusObjectPath CFileIndexObject::SearchForEx(const QString& query,
                                              const QDBusObjectPath& criteria) {
    return Search(query, &criteria);
}

// A criteria path with no live object leaves own null while criteria is set; the fourth argument
// passes that case on, so RunAutomationSearch can tell it from SearchFor, which passes no criteria
// at all.
QDBusObjectPath CFileIndexObject::Search(const QString& query, const QDBusObjectPath* criteria) {
    if (!AdmitIndexCall()) return {};
    const CSearchCriteria* own = criteria ? m_server.FindCriteria(*criteria) : nullptr;
    try {
        CQuietScope quiet;
        auto results = RunAutomationSearch(m_server.Doc(), ToCp1252(query), own,
                                           criteria != nullptr && own == nullptr);
        return m_server.AddResults(std::move(results));
    } catch (const std::bad_alloc&) {
        // Once sendErrorReply has been called, QDBusContext ignores the slot's return value, so
        // the empty path below is never sent.
        sendErrorReply(automation::kErrorFailed, QStringLiteral("Out of memory"));
    } catch (const CArchiveException& e) {
        // The file name carried by the exception is put into the message text.
        sendErrorReply(automation::kErrorFailed, FromMessage(DamagedIndexText(e.m_strFileName)));
    } catch (const CException&) {
        sendErrorReply(automation::kErrorFailed, QStringLiteral("The search failed"));
    }
    return {};
}

bool CFileIndexObject::ShowWindow() {
    // The window touches no index store: a client may show it to watch a
    // build. Only a call waiting in a dialog keeps it back.
    if (!m_server.Admit(*this)) return false;
    // Busy counts only while a dialog is open, so a running build does not keep the window hidden.
    if (m_server.App().IsInDialog() && m_server.RefuseIfBusy(*this)) return false;
    return m_server.ShowWindow();
}

bool CFileIndexObject::SaveIndex(const QString& path) {
    if (!AdmitIndexCall()) return false;
    return SaveIndexQuietly(m_server.Doc(), PathBytes(path));
}

bool CFileIndexObject::Build(int ms) { return StartAndWait(true, ms); }

bool CFileIndexObject::Update(int ms) { return StartAndWait(false, ms); }

// ms of 0 returns right after the start; a negative ms waits with no limit; a positive one waits
// that many milliseconds. When it waits, setDelayedReply(true) makes Qt ignore the false returned,
// and the real answer comes later from OnWaitTick.
bool CFileIndexObject::StartAndWait(bool build, int ms) {
    if (!m_server.Admit(*this)) return false;
    if (m_server.IsBusy()) return false;
    CTovrinDoc& doc = m_server.Doc();
    CQuietScope quiet;
    // A start that fails answers false at once, and the scope ends quiet mode.
    if (!(build ? doc.StartBuild() : doc.StartUpdate())) return false;
    if (ms == 0) return true;
    // Answered by OnWaitTick; quiet mode stays on while the worker runs, so
    // its closing box goes to the log.
    quiet.KeepQuiet();
    setDelayedReply(true);
    m_waiting = message();
    m_nWaitLimit = ms;
    m_waitClock.start();
    // The clock starts before the timer, so the limit is measured from the call, not from the
    // first tick.
    m_waitTimer.start();
    return false;
}

// When the worker has ended, WaitForWorker collects it before its outcome is read, and quiet mode
// is switched off here because KeepQuiet left it on past StartAndWait's scope. Only kSucceeded
// answers true.
void CFileIndexObject::OnWaitTick() {
    if (!m_waiting) {
        m_waitTimer.stop();
        return;
    }
    CTovrinDoc& doc = m_server.Doc();
    if (!doc.IsWorkerRunning()) {
        doc.WaitForWorker();
        m_server.App().SetQuiet(false);
        AnswerWaitingCall(doc.GetWorkerOutcome() == WorkerOutcome::kSucceeded);
        return;
    }
    // A wait that times out leaves quiet mode on until the next quiet member.
    if (m_nWaitLimit >= 0 && m_waitClock.elapsed() >= m_nWaitLimit) AnswerWaitingCall(false);
}

// Stops the timer first, so calling this with no call parked, as the destructor may, does nothing
// more. The optional is cleared before sending, so a second call sends nothing. The reply goes out
// on the session bus because the slot that received the call has long since returned.
void CFileIndexObject::AnswerWaitingCall(bool result) {
    m_waitTimer.stop();
    if (!m_waiting) return;
    const QDBusMessage call = *m_waiting;
    m_waiting.reset();
    QDBusConnection::sessionBus().send(call.createReply(result));
}

void CFileIndexObject::AddInclude(const QString& text) {
    if (!AdmitIndexCall()) return;
    CQuietScope quiet;
    // The c_str pointer comes from a temporary that lives until the end of this full expression,
    // which covers the call.
    m_server.Doc().m_index.AddInclude(PathBytes(text).c_str());
}

void CFileIndexObject::AddExclude(const QString& text) {
    if (!AdmitIndexCall()) return;
    CQuietScope quiet;
    m_server.Doc().m_index.AddExclude(PathBytes(text).c_str());
}

void CFileIndexObject::RemoveInclude(const QString& text) {
    if (!AdmitIndexCall()) return;
    CQuietScope quiet;
    m_server.Doc().m_index.RemoveInclude(PathBytes(text));
}

void CFileIndexObject::RemoveExclude(const QString& text) {
    if (!AdmitIndexCall()) return;
    CQuietScope quiet;
    m_server.Doc().m_index.RemoveExclude(PathBytes(text));
}

void CFileIndexObject::ClearIncludes() {
    if (!AdmitIndexCall()) return;
    CQuietScope quiet;
    m_server.Doc().m_index.ClearIncludes();
}

void CFileIndexObject::ClearExcludes() {
    if (!AdmitIndexCall()) return;
    CQuietScope quiet;
    m_server.Doc().m_index.ClearExcludes();
}

QString CFileIndexObject::GetInclude(int n) {
    if (!AdmitIndexCall()) return {};
    CQuietScope quiet;
    return PathText(GetListEntry(m_server.Doc().m_index.m_include, n));
}

QString CFileIndexObject::GetExclude(int n) {
    if (!AdmitIndexCall()) return {};
    CQuietScope quiet;
    return PathText(GetListEntry(m_server.Doc().m_index.m_exclude, n));
}

void CFileIndexObject::SetNumberHandling(short numbers) {
    if (!AdmitIndexCall()) return;
    // Out-of-range values answer InvalidArgs and never reach the index; the message lists the
    // accepted values.
    if (!IsValidNumberHandling(numbers)) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Number handling is 0 (none), 1 (inside words) or 2 "
                                      "(anywhere)"));
        return;
    }
    // After the check the value is one of 0, 1 or 2, so the cast to DWORD cannot change it.
    m_server.Doc().m_index.SetNumberHandling(static_cast<DWORD>(numbers));
}

short CFileIndexObject::GetNumberHandling() {
    if (!AdmitIndexCall()) return 0;
    return static_cast<short>(m_server.Doc().m_index.m_nNumbers);
}

uint CFileIndexObject::GetInternational() {
    if (!AdmitIndexCall()) return 0;
    return m_server.Doc().m_index.m_nLanguages;
}

void CFileIndexObject::SetInternational(uint languages) {
    if (!AdmitIndexCall()) return;
    if (!IsValidLanguages(languages)) {
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Unknown language bits (the known ones are 0x01 to 0x40)"));
        return;
    }
    m_server.Doc().m_index.SetInternational(languages);
}

void CFileIndexObject::SetDOSText(bool on) {
    if (!AdmitIndexCall()) return;
    m_server.Doc().m_index.SetDOSText(on ? 1 : 0);
}

bool CFileIndexObject::GetDOSText() {
    if (!AdmitIndexCall()) return false;
    return m_server.Doc().m_index.m_bDosText != 0;
}

void CFileIndexObject::SetAddedCharacters(const QString& anywhere, const QString& trailing) {
    if (!AdmitIndexCall()) return;
    // Both texts are converted with ToCp1252 before they reach the index; GetAddedCharacters and
    // GetAddedTrailing convert back with FromCp1252.
    m_server.Doc().m_index.SetAddedCharacters(ToCp1252(anywhere), ToCp1252(trailing));
}

QString CFileIndexObject::GetAddedCharacters() {
    if (!AdmitIndexCall()) return {};
    return FromCp1252(m_server.Doc().m_index.GetAddedCharacters());
}

QString CFileIndexObject::GetAddedTrailing() {
    if (!AdmitIndexCall()) return {};
    return FromCp1252(m_server.Doc().m_index.GetAddedTrailing());
}

bool CFileIndexObject::GetZip() {
    if (!AdmitIndexCall()) return false;
    return m_server.Doc().m_index.GetZip() != 0;
}

void CFileIndexObject::SetZip(bool on) {
    if (!AdmitIndexCall()) return;
    m_server.Doc().m_index.SetZip(on ? 1 : 0);
}

uint CFileIndexObject::GetNumberOfFiles() {
    if (!AdmitIndexCall()) return 0;
    return m_server.Doc().m_index.m_nFiles;
}

uint CFileIndexObject::GetNumberOfWords() {
    if (!AdmitIndexCall()) return 0;
    return m_server.Doc().m_index.m_nWords;
}

uint CFileIndexObject::GetNumberOfBytes() {
    if (!AdmitIndexCall()) return 0;
    return m_server.Doc().m_index.m_nBytes;
}

double CFileIndexObject::GetTimeCreated() {
    if (!AdmitIndexCall()) return 0.0;
    return ::GetTimeCreated(m_server.Doc().m_index);
}

// Only Admit, with no busy check, so messages can be read while a build runs. RefuseIfTooLong
// answers the call itself when the text is over its limit, and the slot then returns empty text.
QString CFileIndexObject::GetMessages() {
    if (!m_server.Admit(*this)) return {};
    QString text = FromMessage(m_server.Doc().GetMessages());
    if (m_server.RefuseIfTooLong(*this, text)) return {};
    return text;
}

void CFileIndexObject::AddMessage(const QString& text) {
    if (!m_server.Admit(*this)) return;
    // A newline is added, so each client message ends a line of its own.
    m_server.Doc().AddMessage(text.toStdString() + "\n");
}

void CFileIndexObject::ClearMessages() {
    if (!m_server.Admit(*this)) return;
    m_server.Doc().ClearMessages();
}

bool CFileIndexObject::GetTrackAll() {
    if (!AdmitIndexCall()) return false;
    return m_server.Doc().m_index.m_bTrackAll != 0;
}

void CFileIndexObject::SetTrackAll(bool on) {
    if (!AdmitIndexCall()) return;
    m_server.Doc().m_index.SetTrackAll(on ? 1 : 0);
}

// Admit runs only so that its refusal reaches a caller who isn't the owner; every caller gets
// false.
bool CFileIndexObject::ChangeDrive(short) {
    // There are no drive letters to change to.
    m_server.Admit(*this);
    return false;
}

bool CFileIndexObject::SetZipEncrypt(const QString& oldPassword, const QString& newPassword,
                                     bool store, bool encrypt, bool restrict) {
    if (!AdmitIndexCall()) return false;
    // Both passwords are converted with ToCp1252, and ChangeZipEncrypt's result goes back to the
    // client as it is.
    return ChangeZipEncrypt(m_server.Doc().m_index, ToCp1252(oldPassword), ToCp1252(newPassword),
                            store, encrypt, restrict);
}

uint CFileIndexObject::GetZipEncryptFlags() {
    if (!AdmitIndexCall()) return 0;
    return ::GetZipEncryptFlags(m_server.Doc().m_index);
}
