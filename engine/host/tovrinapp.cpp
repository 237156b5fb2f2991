#include "host/tovrinapp.h"

#include <cassert>

#include "host/documentlink.h"
#include "host/folders.h"
#include "host/strings.h"

namespace {

std::atomic<CTovrinApp*> g_pApp{nullptr};

}  // namespace

CTovrinApp::CTovrinApp() : m_s(std::make_shared<State>()) {}

CTovrinApp::CTovrinApp(CTovrinApp& predecessor) : m_s(predecessor.m_s) {}

CTovrinApp::~CTovrinApp() {
    // Never leave the engine pointing at a destroyed application object.
    CTovrinApp* self = this;
    g_pApp.compare_exchange_strong(self, nullptr);
}

void CTovrinApp::SetStatusMessage(const std::string& text) {
    CMainFrameLink* frame = GetMainFrame();
    if (!frame) return;
    // The worker never draws and never waits: the user-interface thread takes
    // the latest text when it handles the command, so a text per file costs
    // the window nothing while it is still busy showing an earlier one.
    if (IsBusy()) {
        if (m_s->m_status.Set(text)) frame->PostCommand(ID_SHOW_STATUS);
        return;
    }
    m_s->m_status.SetShown(text);
    frame->SetStatusText(text);
}

bool CTovrinApp::IsStopRequested() {
    if (IsBusy()) return m_s->m_bStop.load();
    if (IsQuiet()) return false;
    return IsStopKeyPending();
}

void CTovrinApp::SetMessageLog(CMessageLog* log) {
    std::lock_guard<std::mutex> lock(m_s->m_logLock);
    m_s->m_pLog.store(log);
}

void CTovrinApp::AddToMessageLog(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_s->m_logLock);
    if (CMessageLog* log = m_s->m_pLog.load()) log->AddMessage(text);
}

void CTovrinApp::SetDocument(CDocumentLink* doc) {
    std::lock_guard<std::mutex> lock(m_s->m_logLock);
    m_s->m_pDoc.store(doc);
    m_s->m_pLog.store(doc);
}

void CTovrinApp::ForgetDocument(CDocumentLink* doc) {
    std::lock_guard<std::mutex> lock(m_s->m_logLock);
    CDocumentLink* expected = doc;
    m_s->m_pDoc.compare_exchange_strong(expected, nullptr);
    if (m_s->m_pLog.load() == static_cast<CMessageLog*>(doc)) m_s->m_pLog.store(nullptr);
}

bool CTovrinApp::IsStopKeyPending() {
    CDocumentLink* doc = GetDocument();
    return doc && doc->IsStopKeyPending();
}

bool CTovrinApp::CleanTempDir() { return RemoveEmptyFolders(m_s->m_strTempDir); }

std::string CTovrinApp::GetInstalledDataFolder() const {
    return InstalledDataFolder(m_s->m_strProgramFolder);
}

CTovrinApp* GetTovrinApp() {
    CTovrinApp* app = g_pApp.load();
    assert(app && "no application object installed");
    return app;
}

CTovrinApp* PeekTovrinApp() { return g_pApp.load(); }

void SetTovrinApp(CTovrinApp* app) { g_pApp.store(app); }

int AppMessageBox(const std::string& text, unsigned type, unsigned helpId) {
    CTovrinApp* app = GetTovrinApp();
    if (app->IsQuiet()) {
        // Without a document there is no log to write to: the text is dropped.
        app->AddToMessageLog(text + "\n");
        return IDNO;
    }
    return app->ShowMessageBox(text, type, helpId);
}

int AppMessageBoxId(unsigned stringId, unsigned type, unsigned helpId) {
    std::string text = LoadAppString(stringId);
    // An id missing from the table still tells the user something happened.
    if (text.empty()) text = "Message " + std::to_string(stringId);
    return AppMessageBox(text, type, helpId);
}
