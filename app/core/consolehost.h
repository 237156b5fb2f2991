// CConsoleHost: the application object of an unattended run without a
// display ("-b", "-u", "-c" with neither DISPLAY nor WAYLAND_DISPLAY): there is
// no window, so messages go to standard error ("Tovrin: " and the text),
// questions are answered as nobody is there to answer them (No, Cancel, OK),
// the password prompt is refused and nothing waits in a pane to stop a run.
// Constructing one installs it as the application object; destroying it
// uninstalls it. Any thread may show a message; lines are never mixed.
#pragma once

#include <mutex>

#include "host/tovrinapp.h"

class CConsoleHost : public CTovrinApp {
public:
    CConsoleHost();
    ~CConsoleHost() override;

    int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    bool AskPassword(const std::string& message, std::string& password) override;
    bool IsStopKeyPending() override { return false; }

private:
    std::mutex m_lock;
};
