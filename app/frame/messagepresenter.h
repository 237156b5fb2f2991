// CMessagePresenter: how the main program puts a message box or the password
// prompt in front of the user. The Qt application uses CQtMessagePresenter
// (modal boxes over the main window); tests install their own to record and
// answer; a run without a display writes the texts to standard error and
// answers as a user-less box would. Called on the user-interface thread only
// (the host hops there first).
#pragma once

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
