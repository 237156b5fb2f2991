/*
 * Routes the application object's dialogs to standard error for runs without a display. Each
 * message becomes one prefixed line, written and flushed while the host's mutex is held. Password
 * requests are refused.
 */
#include "consolehost.h"

#include <cstdio>

#include "base/cp1252.h"
#include "host/headlessapp.h"

namespace {

void WriteLine(const std::string& text) {
    const std::string line = "Tovrin: " + TextToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

CConsoleHost::CConsoleHost() { SetTovrinApp(this); }

CConsoleHost::~CConsoleHost() {
    // Unregisters only while this object is still the installed one, so a host installed later
    // stays in place.
    if (PeekTovrinApp() == this) SetTovrinApp(nullptr);
}

int CConsoleHost::ShowMessageBox(const std::string& text, unsigned type, unsigned) {
    std::lock_guard<std::mutex> lock(m_lock);
    WriteLine(text);
    return DefaultAnswer(type);
}

bool CConsoleHost::AskPassword(const std::string& message, std::string&) {
    std::lock_guard<std::mutex> lock(m_lock);
    WriteLine(message + " (no prompt without a display)");
    return false;
}
