// CMessagePresenter: how the main program puts a message box or the password
// prompt in front of the user. The Qt application uses CQtMessagePresenter
// (modal boxes over the main window); tests install their own to record and
// answer; a run without a display writes the texts to standard error and
// answers as a user-less box would. Called on the user-interface thread only
// (the host hops there first).
#pragma once

#include <memory>
#include <string>

class QWidget;

class CMessagePresenter {
public:
    virtual ~CMessagePresenter() = default;
    // type: the MB_ flags of host/tovrinapp.h; returns IDOK, IDYES ...
    virtual int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) = 0;
    // False when the user cancelled.
    virtual bool AskPassword(const std::string& message, std::string& password) = 0;
};

class CQtMessagePresenter : public CMessagePresenter {
public:
    int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    bool AskPassword(const std::string& message, std::string& password) override;
};

// Writes every text to standard error and gives the user-less answers.
class CStderrMessagePresenter : public CMessagePresenter {
public:
    int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    bool AskPassword(const std::string& message, std::string& password) override;
};

// While one lives, the user is acting in the main window: a command given
// from a menu, the toolbar or a key, or the window being closed by the
// user. What such an action asks or refuses is for the user to answer.
// Nested scopes count; user-interface thread only.
class CUserActionScope {
public:
    explicit CUserActionScope(bool active = true);
    ~CUserActionScope();
    CUserActionScope(const CUserActionScope&) = delete;
    CUserActionScope& operator=(const CUserActionScope&) = delete;
    static bool IsActive();

private:
    bool m_bActive;
};

// The presenter of a build or update started from the command line (by
// hand or by a schedule) with a display: it never waits for a user, so its
// messages go to the log presenter (standard error), except those that the
// user's own actions in its window bring (closing the window while the run
// goes on, a refused preference): these are shown there.
class CUnattendedMessagePresenter : public CMessagePresenter {
public:
    CUnattendedMessagePresenter(std::unique_ptr<CMessagePresenter> window,
                                std::unique_ptr<CMessagePresenter> log);
    int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    bool AskPassword(const std::string& message, std::string& password) override;

private:
    CMessagePresenter& Current() const;

    std::unique_ptr<CMessagePresenter> m_pWindow;
    std::unique_ptr<CMessagePresenter> m_pLog;
};
