/*
 * Builds the Qt host object. Each constructor installs it as the engine's application object.
 * Message boxes and password prompts go through the call queue to the presenter on the
 * user-interface thread. The result starts preset, so a call the queue never runs still returns
 * that preset answer.
 */
#include "frame/qthost.h"

#include <QApplication>

#include "host/headlessapp.h"

CQtTovrinApp::CQtTovrinApp() : m_pPresenter(std::make_unique<CQtMessagePresenter>()) {
    SetTovrinApp(this);
}

CQtTovrinApp::CQtTovrinApp(CTovrinApp& predecessor)
    : CTovrinApp(predecessor),
      m_pPredecessor(&predecessor),
      m_pPresenter(std::make_unique<CQtMessagePresenter>()) {
    SetTovrinApp(this);
}

CQtTovrinApp::~CQtTovrinApp() {
    // Another object installed since then is left in place. With the default constructor there is
    // no predecessor, so null is installed.
    if (PeekTovrinApp() == this) SetTovrinApp(m_pPredecessor);
}

void CQtTovrinApp::SetPresenter(std::unique_ptr<CMessagePresenter> presenter) {
    m_pPresenter = std::move(presenter);
}

int CQtTovrinApp::ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) {
    // Call returns without running the lambda once the queue is closed, and then this default
    // answer stands.
    int answer = DefaultAnswer(type);
    m_calls.Call([&] { answer = m_pPresenter->ShowMessageBox(text, type, helpId); });
    return answer;
}

bool CQtTovrinApp::AskPassword(const std::string& message, std::string& password) {
    // Stays false, as for a cancelled prompt, if the queue never runs the call.
    bool ok = false;
    m_calls.Call([&] { ok = m_pPresenter->AskPassword(message, password); });
    return ok;
}

bool CQtTovrinApp::IsStopKeyPending() { return m_stopQuery.Poll(); }

void CQtTovrinApp::MessageBeep(unsigned) { QApplication::beep(); }

CQtTovrinApp* GetQtApp() { return dynamic_cast<CQtTovrinApp*>(PeekTovrinApp()); }
