/*
 * Each hook looks up the installed host afresh on every call and passes the call on to it when it
 * is another host. Without one, message boxes and password prompts fall back to the console host,
 * and the stop key, sent messages and beeps do nothing.
 */
#include "handoverhost.h"

CTovrinApp* CHandOverHost::Successor() const {
    CTovrinApp* installed = PeekTovrinApp();
    // The installed host being this one counts as no successor.
    return installed != this ? installed : nullptr;
}

int CHandOverHost::ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) {
    if (CTovrinApp* next = Successor()) return next->ShowMessageBox(text, type, helpId);
    return CConsoleHost::ShowMessageBox(text, type, helpId);
}

bool CHandOverHost::AskPassword(const std::string& message, std::string& password) {
    if (CTovrinApp* next = Successor()) return next->AskPassword(message, password);
    return CConsoleHost::AskPassword(message, password);
}

bool CHandOverHost::IsStopKeyPending() {
    CTovrinApp* next = Successor();
    return next && next->IsStopKeyPending();
}

void CHandOverHost::ProcessSentMessages() {
    if (CTovrinApp* next = Successor()) next->ProcessSentMessages();
}

void CHandOverHost::MessageBeep(unsigned type) {
    if (CTovrinApp* next = Successor()) next->MessageBeep(type);
}
