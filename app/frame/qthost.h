// CQtTovrinApp: the host services of the engine on Qt. Message boxes and the
// password prompt go through a CMessagePresenter on the user-interface
// thread (a worker's call waits there through the call queue, which every
// wait for the worker drains); the idle stop query asks the stop query of
// the running user-interface operation; the beep is the desktop's.
// One per process, constructed on the user-interface thread after the
// QApplication; it installs itself as the engine's application object and
// owns the presenter it is given, the call queue and the stop query. A
// predecessor (the host a job began under before the window program was
// loaded) shares its state with it and is installed again when it goes.
#pragma once

#include <memory>

#include "frame/messagepresenter.h"
#include "frame/stopquery.h"
#include "frame/uicallqueue.h"
#include "host/tovrinapp.h"

class CQtTovrinApp : public CTovrinApp {
public:
    CQtTovrinApp();
    explicit CQtTovrinApp(CTovrinApp& predecessor);
    ~CQtTovrinApp() override;

    // Replaces the presenter (tests, a run without a display).
    void SetPresenter(std::unique_ptr<CMessagePresenter> presenter);
    CMessagePresenter& GetPresenter() const { return *m_pPresenter; }

    CUiCallQueue& GetCallQueue() { return m_calls; }
    CStopQuery& GetStopQuery() { return m_stopQuery; }

    int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    bool AskPassword(const std::string& message, std::string& password) override;
    bool IsStopKeyPending() override;
    void ProcessSentMessages() override { m_calls.Drain(); }
    void MessageBeep(unsigned type) override;

private:
    CTovrinApp* m_pPredecessor = nullptr;
    std::unique_ptr<CMessagePresenter> m_pPresenter;
    CUiCallQueue m_calls;
    CStopQuery m_stopQuery;
};

// The installed application object as the Qt host; null when the installed
// one is not (tests that run the core with a headless host).
CQtTovrinApp* GetQtApp();
