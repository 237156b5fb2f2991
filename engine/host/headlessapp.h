// CHeadlessApp: the application object of tests and tools, without windows.
// Message boxes are recorded (and, when asked, written to standard error) and
// answered without a user: questions "No", OK boxes "OK", OK/Cancel boxes
// "Cancel", unless a test queued its own answers. The password prompt answers
// with a preset password or cancels. The idle stop query answers a flag the
// test sets.
// Constructing one installs it as the application object; destroying it puts
// back the one installed before. It must outlive every engine call made while
// it is installed. Messages may be recorded from the worker thread; the
// recorded list is guarded by a lock.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/tovrinapp.h"

class CHeadlessApp : public CTovrinApp {
public:
    struct Message {
        std::string text;
        unsigned type = MB_OK;
        unsigned helpId = 0;
        int answer = IDOK;
    };

    explicit CHeadlessApp(bool echoToStderr = false);
    ~CHeadlessApp() override;

    // Points the temporary folder at the per-user private one and the program
    // folder at the executable's; throws CFileException when that fails.
    void UsePrivateFolders();

    // Copies taken under the lock.
    std::vector<Message> GetMessages() const;
    std::vector<std::string> GetMessageTexts() const;
    void ClearMessages();
    void SetEchoToStderr(bool echo);

    // The next boxes are answered with these, in order, before the defaults.
    void QueueAnswer(int answer);
    // The password prompt's answer; none (the default) cancels it.
    void SetPassword(std::optional<std::string> password);
    // What the idle stop query answers (a click waiting in a pane).
    void SetStopKeyPending(bool pending) { m_bStopKeyPending.store(pending); }
    // The messages the password prompt was opened with.
    std::vector<std::string> GetPasswordPrompts() const;

    int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    bool AskPassword(const std::string& message, std::string& password) override;
    bool IsStopKeyPending() override { return m_bStopKeyPending.load(); }

private:
    CTovrinApp* m_pPrevious;
    mutable std::mutex m_lock;
    std::vector<Message> m_messages;
    std::deque<int> m_answers;
    std::optional<std::string> m_password;
    std::vector<std::string> m_passwordPrompts;
    std::atomic<bool> m_bEcho;
    std::atomic<bool> m_bStopKeyPending{false};
};

// The answer a user-less box gives: "No" to a question, "Cancel" to OK/Cancel,
// "OK" to a plain box.
int DefaultAnswer(unsigned type);
