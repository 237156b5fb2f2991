// The Index menu, Stop and the worker's end in the main window: effects,
// enabled states while idle and while a worker runs, and the end of
// command-line runs.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <filesystem>

#include "aboutdlg.h"
#include "commandids.h"
#include "commandsfixture.h"
#include "indexpropertiesdlg.h"
#include "registry.h"
#include "wordcountdlg.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const unsigned kIndexCommands[] = {cmd::kIndexBuild, cmd::kIndexUpdate, cmd::kIndexEdit,
                                   cmd::kIndexWordCount, cmd::kIndexImportSkipWords,
                                   cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave,
                                   cmd::kFileSaveAs};

}  // namespace

class IndexCommandsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<CommandsFixture> m_f;
    int m_nSearches = 0;

    // The Search dialog's command, counted: after a worker's end it must
    // run, which it cannot while the busy flag is still set.
    void CountSearches() {
        m_nSearches = 0;
        m_f->Commands().SetHandler(
            CommandOwner::kDocument, cmd::kSearchFind, [this] { ++m_nSearches; },
            [this] { return CommandState::Enabled(!m_f->m_host->IsBusy()); });
    }
    // Builds and saves the corpus index at path, answering No to saving.
    void BuildAndSave(const std::string& path) {
        m_f->Commands().Execute(cmd::kIndexBuild);
        QTRY_VERIFY_WITH_TIMEOUT(m_nSearches == 1, 60000);
        QVERIFY(m_f->Doc()->DoSave(path));
        m_nSearches = 0;
        m_f->Texts().clear();
    }

private slots:
    void init() {
        m_f = std::make_unique<CommandsFixture>();
        m_f->Start();
        CountSearches();
    }
    void cleanup() {
        m_f->Stop();
        m_f.reset();
    }

    void buildFromTheMenuAndItsEnd() {
        CMainFrame* frame = m_f->m_app->Frame();
        const QString title = frame->windowTitle();
        for (unsigned id : kIndexCommands) QVERIFY2(m_f->Enabled(id), std::to_string(id).c_str());
        QVERIFY(!m_f->Enabled(cmd::kIndexStop));

        m_f->m_presenter->m_answers.push_back(IDYES);  // save right away
        m_f->m_prompter->m_strSave = m_f->m_root + "built.Tov";
        m_f->Commands().Execute(cmd::kIndexBuild);
        QCOMPARE(frame->windowTitle(), "Indexing " + title);
        // While it runs (it may end at any moment: check only then).
        if (m_f->m_host->IsBusy()) {
            bool stopEnabled = m_f->Enabled(cmd::kIndexStop);
            bool anyEnabled = false;
            for (unsigned id : kIndexCommands) anyEnabled |= m_f->Enabled(id);
            if (m_f->m_host->IsBusy()) {
                QVERIFY(stopEnabled);
                QVERIFY(!anyEnabled);
            }
        }
        QVERIFY(!m_f->Commands().Execute(cmd::kIndexBuild) || !m_f->m_host->IsBusy());
        QTRY_VERIFY_WITH_TIMEOUT(m_nSearches == 1, 60000);
        QVERIFY(!m_f->m_host->IsBusy());
        QVERIFY(frame->windowTitle() != "Indexing " + title);
        QVERIFY(!frame->windowTitle().startsWith("Indexing"));
        QVERIFY(fs::exists(m_f->m_root + "built.Tov"));  // saved because the user said Yes
        QCOMPARE(m_f->Doc()->m_index.m_nContentFiles, DWORD(3));
        QVERIFY(!m_f->Enabled(cmd::kIndexStop));
        for (unsigned id : kIndexCommands) QVERIFY(m_f->Enabled(id));
        QCOMPARE(m_f->Texts().size(), std::size_t(1));  // the closing box only
    }

    // The closing box of a build asks whether to save; Enter answers No, so
    // a build is saved only when the user chooses to.
    void enterOnTheBuildsSaveQuestionKeepsItUnsaved() {
        m_f->m_host->SetPresenter(std::make_unique<CQtMessagePresenter>());
        m_f->m_presenter = nullptr;
        QString question, focused;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            question = box->text();
            if (QPushButton* def = box->defaultButton()) focused = def->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        m_f->m_prompter->m_strSave = m_f->m_root + "built.Tov";
        m_f->Commands().Execute(cmd::kIndexBuild);
        QTRY_VERIFY_WITH_TIMEOUT(m_nSearches == 1, 60000);
        QVERIFY2(question.contains("Do you wish to save the index right away?"),
                 qPrintable(question));
        QCOMPARE(focused.remove('&'), QString("No"));
        QVERIFY(!fs::exists(m_f->m_root + "built.Tov"));
        QVERIFY(m_f->m_prompter->m_strAskedFolder.empty());
        QVERIFY(m_f->Doc()->IsModified());
    }

    void stopWithEscape() {
        for (int i = 0; i < 100; ++i)
            m_f->Write("many/f" + std::to_string(i) + ".txt", "word" + std::to_string(i) + " text\n");
        // A skip list that cannot be read holds the worker at its box, after
        // it has cleared any old stop request and before it reads the first
        // file, where it checks for a new one.
        const fs::path skip = m_f->m_root + "XDG_DATA_HOME/tovrin/skip.txt";
        fs::remove(skip);
        fs::create_directory(skip);
        CMainFrame* frame = m_f->m_app->Frame();
        // Escape is a window shortcut: it reaches Stop only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(frame));
        const QString title = frame->windowTitle();
        bool pressed = false;
        m_f->m_presenter->m_onShow = [&](const std::string& text) {
            if (pressed || text != "Exception reading excluded words") return;
            pressed = true;
            m_f->Commands().UpdateAll();
            QTest::keyClick(frame, Qt::Key_Escape);
        };
        m_f->Commands().Execute(cmd::kIndexBuild);
        QTRY_VERIFY_WITH_TIMEOUT(m_nSearches == 1, 60000);
        QVERIFY(pressed);
        QCOMPARE(m_f->Texts(), std::vector<std::string>({"Exception reading excluded words",
                                                         "Indexing aborted!"}));
        QCOMPARE(frame->windowTitle(), title);
        QVERIFY(!m_f->Enabled(cmd::kIndexStop));
        QVERIFY(!m_f->Doc()->IsModified());  // nothing to save after a stop
    }

    void updateAsksWhenCompanionsChanged() {
        const std::string path = m_f->m_root + "upd.Tov";
        BuildAndSave(path);
        // Newer companion files than the index document: an update left halfway.
        const auto later = fs::last_write_time(path) + std::chrono::seconds(5);
        for (const auto& entry : fs::directory_iterator(m_f->m_root))
            if (entry.path().stem() == "upd" && entry.path() != path)
                fs::last_write_time(entry.path(), later);
        m_f->m_presenter->m_answers.push_back(IDNO);
        m_f->Commands().Execute(cmd::kIndexUpdate);
        QVERIFY(!m_f->m_host->IsBusy());
        QCOMPARE(m_f->Texts().size(), std::size_t(1));
        QVERIFY(m_f->Texts()[0].find("I must do a full build rather than just an update") !=
                std::string::npos);
        QCOMPARE(m_nSearches, 0);

        m_f->Texts().clear();
        m_f->m_presenter->m_answers.push_back(IDYES);
        CMainFrame* frame = m_f->m_app->Frame();
        const QString title = frame->windowTitle();
        m_f->Commands().Execute(cmd::kIndexUpdate);
        QCOMPARE(frame->windowTitle(), "Updating " + title);
        QTRY_VERIFY_WITH_TIMEOUT(m_nSearches == 1, 60000);
        QCOMPARE(frame->windowTitle(), title);
        QVERIFY(!m_f->Doc()->IsModified());  // an update is saved at once
    }

    void indexPropertiesOfANeverBuiltIndexAsksToBuild() {
        m_f->m_presenter->m_answers.push_back(IDNO);
        WhenModal([](QWidget* w) {
            auto* dlg = qobject_cast<CIndexPropertiesDlg*>(w);
            QVERIFY(dlg);
            dlg->accept();
        });
        m_f->Commands().Execute(cmd::kIndexEdit);
        QCOMPARE(m_f->Texts(), std::vector<std::string>{
                                   "The index changes require rebuilding the index.\n\n"
                                   "Should I proceed with the build now?"});
        QVERIFY(!m_f->m_host->IsBusy());
    }

    void wordCountAndSkipWords() {
        BuildAndSave(m_f->m_root + "wc.Tov");
        const std::string counts = m_f->m_root + "counts.txt";
        WhenModal([counts](QWidget* w) {
            auto* dlg = qobject_cast<CWordCountDlg*>(w);
            QVERIFY(dlg);
            dlg->ResultsField()->setText(QString::fromStdString(counts));
            dlg->PercentField()->setText("50");
            dlg->accept();
        });
        m_f->Commands().Execute(cmd::kIndexWordCount);
        const std::string text = ReadAll(counts);
        QVERIFY2(text.find("cat") != std::string::npos, text.c_str());  // in 2 of 3 files
        QVERIFY2(text.find("moon") == std::string::npos, text.c_str());  // in 1 of 3

        const std::string words = m_f->m_root + "words.txt";
        std::ofstream(words) << "planet\n";
        m_f->m_strSkipFile = words;
        m_f->Commands().Execute(cmd::kIndexImportSkipWords);
        const std::string skip = ReadAll(m_f->m_root + "XDG_DATA_HOME/tovrin/" +
                                         m_f->Doc()->m_index.GetSkipFileName() + ".txt");
        QVERIFY2(skip.find("planet\n") != std::string::npos, skip.c_str());
        QVERIFY2(skip.find("the\n") != std::string::npos, skip.c_str());  // merged, not replaced
    }

    void aboutShowsTheIndexCounters() {
        QString bytes;
        WhenModal([&bytes](QWidget* w) {
            auto* dlg = qobject_cast<CAboutDlg*>(w);
            QVERIFY(dlg);
            bytes = dlg->BytesLabel()->text();
            dlg->accept();
        });
        m_f->Commands().Execute(cmd::kAppAbout);
        QCOMPARE(bytes, QString("0"));  // a new, never-built index
    }

    void commandLineRunsThatFailEndWithStatusOne() {
        const std::string path = m_f->m_root + "cl.Tov";
        BuildAndSave(path);
        const std::string saved = ReadAll(path);
        struct Case {
            const char* name;
            unsigned command;
        };
        for (const Case& c : {Case{"-u", cmd::kIndexUpdate}, Case{"-b", cmd::kIndexBuild}}) {
            m_f->Stop();
            m_f->Start();
            CountSearches();
            // An interactive open searches; without the dialog it needs no user.
            m_f->m_app->SetPendingSearch("", false);
            QVERIFY(m_f->m_app->OpenDocumentFile(path));
            m_f->m_host->SetCommandLineMode(true);
            // No temporary files can be made: the run fails.
            const std::string blocked = m_f->m_root + "blocked";
            std::ofstream(blocked) << "a file where the folder should be";
            m_f->m_host->SetTempDir(blocked + "/tmp/");
            QSignalSpy closed(m_f->m_app->Frame(), &QObject::destroyed);
            if (c.command == cmd::kIndexUpdate) QVERIFY(m_f->Doc()->StartUpdate());
            else QVERIFY(m_f->Doc()->StartBuild());
            QTRY_VERIFY_WITH_TIMEOUT(!m_f->m_app->Frame()->isVisible(), 60000);
            QCOMPARE(m_f->m_app->ExitCode(), 1);
            QCOMPARE(m_nSearches, 0);
            QVERIFY2(ReadAll(path) == saved, c.name);
            m_f->m_host->SetCommandLineMode(false);
        }
    }
};

QTEST_MAIN(IndexCommandsTest)
#include "indexcommands_qtest.moc"
