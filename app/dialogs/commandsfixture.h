// The main window with its commands for tests: its own settings and XDG
// folders, a small corpus, the Qt host with a presenter that records the
// boxes and answers them from a queue (else as a user-less box would), and
// file prompters that answer from fields. Tests only.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <functional>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <fstream>
#include <memory>

#include "frame/mainframe.h"
#include "frame/qthost.h"
#include "host/headlessapp.h"
#include "indexcommands.h"
#include "startup/tovrinapplication.h"
#include "tovrindoc.h"

class CAnsweringPresenter : public CMessagePresenter {
public:
    int ShowMessageBox(const std::string& text, unsigned type, unsigned) override {
        m_texts.push_back(text);
        if (m_onShow) m_onShow(text);
        if (m_answers.empty()) return DefaultAnswer(type);
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    bool AskPassword(const std::string&, std::string&) override { return false; }
    std::vector<std::string> m_texts;
    std::deque<int> m_answers;
    // Runs while a box is up, before it is answered.
    std::function<void(const std::string&)> m_onShow;
};

class CFieldPrompter : public CFilePrompter {
public:
    std::string AskOpenIndex(const std::string&) override { return m_strOpen; }
    std::string AskSaveIndex(const std::string& folder, const std::string&) override {
        m_strAskedFolder = folder;
        return m_strSave;
    }
    std::string m_strOpen, m_strSave, m_strAskedFolder;
};

class CFieldIndexPrompter : public CIndexFilePrompter {
public:
    explicit CFieldIndexPrompter(std::string* answer) : m_pAnswer(answer) {}
    std::string AskSkipWordsFile() override { return *m_pAnswer; }
    std::string* m_pAnswer;
};

// Runs fn on the next modal dialog as soon as one shows (polling, since the
// dialog may open from a queued command).
inline void WhenModal(std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            fn(modal);
        }
    });
    timer->start();
}

class CommandsFixture {
public:
    CommandsFixture() {
        const QString root = m_dir.path();
        m_root = root.toStdString() + "/";
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(var, (root + "/" + var).toUtf8());
        qputenv("TOVRIN_USER_SETTINGS", (root + "/user.reg").toUtf8());
        qputenv("TOVRIN_MACHINE_SETTINGS", (root + "/machine.reg").toUtf8());
        m_corpus = m_root + "corpus/";
        QDir().mkpath(QString::fromStdString(m_corpus));
        QDir().mkpath(root + "/XDG_DATA_HOME/tovrin");
        std::ofstream(m_root + "XDG_DATA_HOME/tovrin/skip.txt") << "the\n";
        Write("alpha.txt", "first line\nthe cat sat here\nanother cat line\n");
        Write("Mars.txt", "red planet cat\n");
        Write("moon.txt", "grey moon\n");
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_corpus + name, std::ios::binary) << text;
    }

    void Start() {
        m_host = std::make_unique<CQtTovrinApp>();
        auto presenter = std::make_unique<CAnsweringPresenter>();
        m_presenter = presenter.get();
        m_host->SetPresenter(std::move(presenter));
        m_app = std::make_unique<CTovrinApplication>(*m_host);
        m_app->InitSettings();
        m_app->CreateMainWindow();
        auto prompter = std::make_unique<CFieldPrompter>();
        m_prompter = prompter.get();
        m_app->SetFilePrompter(std::move(prompter));
        m_app->IndexCommands()->SetFilePrompter(std::make_unique<CFieldIndexPrompter>(&m_strSkipFile));
        m_app->Frame()->show();
        // A new index opens its Index Properties sheet, but not quietly.
        m_host->SetQuiet(true);
        m_app->OnFileNew();
        m_host->SetQuiet(false);
        Doc()->m_index.ClearIncludes();
        Doc()->m_index.AddInclude((m_corpus + "*").c_str());
    }
    void Stop() {
        // A run a failed test left behind ends first.
        if (m_host->IsBusy()) m_host->SetStopRequest(true);
        Doc()->WaitForWorker();
        QCoreApplication::processEvents();
        Doc()->SetModifiedFlag(false);
        m_app->Frame()->close();
        m_app.reset();
        m_host.reset();
    }

    CTovrinDoc* Doc() { return m_app->Document(); }
    CCommandTable& Commands() { return m_app->Frame()->Commands(); }
    bool Enabled(unsigned id) { return Commands().StateOf(id).enabled; }
    std::vector<std::string>& Texts() { return m_presenter->m_texts; }

    QTemporaryDir m_dir;
    std::string m_root;
    std::string m_corpus;
    std::string m_strSkipFile;
    std::unique_ptr<CQtTovrinApp> m_host;
    std::unique_ptr<CTovrinApplication> m_app;
    CAnsweringPresenter* m_presenter = nullptr;
    CFieldPrompter* m_prompter = nullptr;
};
