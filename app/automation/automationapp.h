// CAutomationApp: the application object of a process that serves
// automation clients. Such a process has no window to show a message box in:
// every box, quiet or not, becomes a line of the document's message log and
// gets the answer a user-less box gives ("No" to a question). The password
// prompt of an index load appears only when the process has a display; without
// one it counts as Cancel and its text goes to the log. While the prompt is
// up, the other calls that arrive are refused as busy (IsInDialog).
// One instance, owned by RunAutomation's server; user-interface thread, except
// the message boxes, which the worker may raise.
#pragma once

#include <atomic>
#include <string>

#include "host/tovrinapp.h"

class CAutomationApp : public CTovrinApp {
public:
    CAutomationApp();
    ~CAutomationApp() override;

    // Temporary folder: the private per-user one; program folder: the
    // executable's. Throws CFileException when they cannot be had.
    void UsePrivateFolders();

    int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    bool AskPassword(const std::string& message, std::string& password) override;

    bool IsInDialog() const { return m_bInDialog.load(); }
    // Whether ShowWindow may open a window (not without a display).
    void SetWindowsAllowed(bool allowed) { m_bWindowsAllowed = allowed; }
    bool AreWindowsAllowed() const { return m_bWindowsAllowed; }
    // Whether the process can show a window (not the offscreen platform).
    static bool HasDisplay();

private:
    std::atomic<bool> m_bInDialog{false};
    bool m_bWindowsAllowed = true;
};
