/*
 * Implements the window-less application object: message boxes and password prompts are recorded
 * under one lock and answered from queued answers, a preset password or fixed defaults. The object
 * installs itself when built and puts back its predecessor when destroyed.
 */
#include "host/headlessapp.h"

#include <cstdio>

#include "host/folders.h"

// The previous object is read before this one is installed, so the destructor can put it back.
CHeadlessApp::CHeadlessApp(bool echoToStderr) : m_pPrevious(PeekTovrinApp()), m_bEcho(echoToStderr) {
    SetTovrinApp(this);
}

CHeadlessApp::~CHeadlessApp() {
    // The previous object is restored only while this one is still installed, so a later
    // installation is not undone.
    if (PeekTovrinApp() == this) SetTovrinApp(m_pPrevious);
}

void CHeadlessApp::UsePrivateFolders() {
    SetTempDir(GetPrivateTempFolder());
    SetProgramFolder(GetExecutableFolder());
}

std::vector<CHeadlessApp::Message> CHeadlessApp::GetMessages() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messages;
}

std::vector<std::string> CHeadlessApp::GetMessageTexts() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> texts;
    for (const Message& m : m_messages) texts.push_back(m.text);
    return texts;
}

void CHeadlessApp::ClearMessages() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_messages.clear();
}

void CHeadlessApp::SetEchoToStderr(bool echo) { m_bEcho.store(echo); }

void CHeadlessApp::QueueAnswer(int answer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers.push_back(answer);
}

void CHeadlessApp::SetPassword(std::optional<std::string> password) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_password = std::move(password);
}

std::vector<std::string> CHeadlessApp::GetPasswordPrompts() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_passwordPrompts;
}

int DefaultAnswer(unsigned type) {
    // Only the low four bits, the button kind, choose the answer, so MB_YESNO with other flags
    // above them still gives IDNO. Each kind not listed gives IDOK.
    switch (type & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDNO;
        case MB_OKCANCEL: return IDCANCEL;
        default: return IDOK;
    }
}

int CHeadlessApp::ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) {
    int answer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        } else {
            answer = DefaultAnswer(type);
        }
        // Taking the answer and recording it under one lock keeps queued answers in box order
        // across threads, and the record holds the very answer returned.
        m_messages.push_back({text, type, helpId, answer});
    }
    // The echo runs after the lock is released, so writing to standard error does not hold up
    // threads recording boxes.
    if (m_bEcho.load()) {
        // stdio rather than iostream: every program that links the engine
        // would otherwise construct the standard streams at its start.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    return answer;
}

bool CHeadlessApp::AskPassword(const std::string& message, std::string& password) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The prompt is recorded even when no password is set and the prompt is cancelled.
    m_passwordPrompts.push_back(message);
    if (!m_password) return false;
    password = *m_password;
    return true;
}
