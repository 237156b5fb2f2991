// CHandOverHost: the application object of a build or update that the
// program's entry begins before it loads the window program. Until the
// window's host takes over (a CQtTovrinApp made with this one as its
// predecessor, which shares this one's state), it answers as a run without
// a display does: messages on standard error, no prompt, no stop key. Once
// another host is installed, its hooks pass every call on to that one, for
// the worker that began under this host and still holds it.
// Installs itself when constructed; outlives the worker and the window's host.
#pragma once

#include "consolehost.h"

class CHandOverHost : public CConsoleHost {
public:
    int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    bool AskPassword(const std::string& message, std::string& password) override;
    bool IsStopKeyPending() override;
    void ProcessSentMessages() override;
    void MessageBeep(unsigned type) override;

private:
    // The host installed in this one's place, or null.
    CTovrinApp* Successor() const;
};
