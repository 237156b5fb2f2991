// Test fixture of the main window: its own settings and XDG folders, a
// five-file corpus with an index document built from it, and the Qt host
// with a presenter that records the message boxes and answers them from a
// queue (else as a user-less box would). Tests only.
#pragma once

#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>

#include "core/earlyjob.h"
#include "core/handoverhost.h"
#include "core/startsettings.h"
#include "frame/framedwait.h"
#include "frame/mainframe.h"
#include "frame/qthost.h"
#include "host/headlessapp.h"
#include "startup/tovrinapplication.h"
#include "tovrindoc.h"

class CRecordingPresenter : public CMessagePresenter {
public:
    int ShowMessageBox(const std::string& text, unsigned type, unsigned) override {
        m_texts.push_back(text);
        if (m_onShow) m_onShow(text);
        if (!m_answers.empty()) {
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        return DefaultAnswer(type);
    }
    bool AskPassword(const std::string&, std::string&) override { return false; }
    std::vector<std::string> m_texts;
    std::deque<int> m_answers;
    // Runs while the box would be up: what the window shows under it.
    std::function<void(const std::string&)> m_onShow;
};

class MainWindowFixture {
public:
    MainWindowFixture() {
        const QString root = m_dir.path();
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(var, (root + "/" + var).toUtf8());
        qputenv("TOVRIN_USER_SETTINGS", (root + "/user.reg").toUtf8());
        qputenv("TOVRIN_MACHINE_SETTINGS", (root + "/machine.reg").toUtf8());
        m_corpus = (root + "/corpus/").toStdString();
        QDir().mkpath(QString::fromStdString(m_corpus));
        QDir().mkpath(root + "/XDG_DATA_HOME/tovrin");
        std::ofstream(root.toStdString() + "/XDG_DATA_HOME/tovrin/skip.txt") << "the\n";
        Write("alpha.txt", "first line\nthe cat sat here\nno match\nanother cat line\n");
        Write("beta.txt", "beta has one cat\n");
        Write("gamma.htm", "<html><body><p>a <b>cat</b> &amp; a dog</p></body></html>");
        Write("delta.txt", "dog only\n");
        Write("epsilon.txt", "nothing\n");
        m_index = root.toStdString() + "/corpus.Tov";
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(m_corpus + name, std::ios::binary) << text;
    }

    // A fresh application with the main window, as at start; early: the
    // build or update that the program starts before its window, begun
    // before: under a host of its own before the window part is loaded, as
    // the program's entry begins it.
    void Start(const CommandLine* early = nullptr, bool begunBefore = false) {
        std::unique_ptr<CEarlyJob> job;
        if (early && begunBefore) {
            m_pHandOver = std::make_unique<CHandOverHost>();
            InitStartSettings(*m_pHandOver);
            job = std::make_unique<CEarlyJob>();
            job->Start(*early, *m_pHandOver);
        }
        m_host =
            job ? std::make_unique<CQtTovrinApp>(job->GetHost()) : std::make_unique<CQtTovrinApp>();
        auto presenter = std::make_unique<CRecordingPresenter>();
        m_presenter = presenter.get();
        m_host->SetPresenter(std::move(presenter));
        m_app = std::make_unique<CTovrinApplication>(*m_host);
        if (job) {
            m_app->LoadRecentList();
            m_bEarlyStarted = m_app->AdoptCommandLineJob(std::move(job));
        } else {
            m_app->InitSettings();
            if (early) m_bEarlyStarted = m_app->StartCommandLineJob(*early);
        }
        m_app->CreateMainWindow();
        ShowFramed(*m_app->Frame());
    }
    void Stop() {
        m_app->Frame()->close();
        m_app->ExitInstance();
        m_app.reset();
        m_host.reset();
        m_pHandOver.reset();
    }

    // A fixture started, with the corpus built into its index document.
    static std::unique_ptr<MainWindowFixture> Started() {
        auto f = std::make_unique<MainWindowFixture>();
        f->Start();
        f->BuildIndex();
        return f;
    }
    // A copy of the index document and its companions under another name.
    void CopyIndex(const QString& to) {
        for (const char* ext : {".Tov", ".fil", ".wor", ".ski", ".off"})
            QVERIFY(QFile::copy(QString::fromStdString(m_index).replace(".Tov", ext),
                                QString(to).replace(".Tov", ext)));
    }

    // Help pages and the desktop's tools are not started for real: stubs
    // that do nothing stand first on PATH.
    void StubDesktopTools() {
        const QString bin = m_dir.path() + "/bin";
        QDir().mkpath(bin);
        for (const char* tool : {"xdg-open", "update-mime-database", "update-desktop-database"}) {
            QFile stub(bin + "/" + tool);
            QVERIFY(stub.open(QIODevice::WriteOnly));
            stub.write("#!/bin/sh\nexit 0\n");
            stub.close();
            stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", (bin + ":" + qgetenv("PATH")).toUtf8());
    }

    // Builds the corpus into the index document (once) through the document.
    void BuildIndex() {
        if (QFile::exists(QString::fromStdString(m_index))) return;
        CTovrinDoc* doc = m_app->Document();
        doc->m_index.SetMinWordLength(2);
        doc->m_index.AddInclude((m_corpus + "*").c_str());
        doc->m_index.Build();
        QVERIFY(doc->DoSave(m_index));
    }

    QTemporaryDir m_dir;
    std::string m_corpus;
    std::string m_index;
    // The host a job begun before the window part ran under; outlives m_host.
    std::unique_ptr<CHandOverHost> m_pHandOver;
    std::unique_ptr<CQtTovrinApp> m_host;
    std::unique_ptr<CTovrinApplication> m_app;
    CRecordingPresenter* m_presenter = nullptr;
    bool m_bEarlyStarted = false;
};
