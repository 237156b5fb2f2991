// A build or update that the program starts before its window is built, as
// a command-line run does: the window shows the worker's latest status text
// and progress title, the run ends with its status, and the index is saved
// with the pane fonts that were stored with it; a job that cannot start is
// told and ends the program with 1, as when the window opens it.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <filesystem>

#include "core/commandids.h"
#include "core/commandline.h"
#include "core/handoverhost.h"
#include "dialogs/preferencesdlg.h"
#include "frame/messagepresenter.h"
#include "list/filelistview.h"
#include "mainwindowfixture.h"
#include "registry.h"
#include "whenmodal.h"

namespace {

// Records the boxes and runs a hook while each is up, then answers from a
// queue (else as a user-less box would).
class CHookPresenter : public CRecordingPresenter {
public:
    int ShowMessageBox(const std::string& text, unsigned type, unsigned help) override {
        if (m_onShow) m_onShow();
        return CRecordingPresenter::ShowMessageBox(text, type, help);
    }
    std::function<void()> m_onShow;
};

// The list pane's font as the index stores it: read by a document of its own.
class CStoredFonts : public CPaneFontLink {
public:
    bool GetListFont(LogFont*) const override { return false; }
    void SetListFont(const LogFont& font) override { m_list = font; }
    bool GetLogFont(LogFont*) const override { return false; }
    void SetLogFont(const LogFont&) override {}
    std::optional<LogFont> m_list;
};

// The list font stored with the saved index, and whether it holds path.
std::optional<LogFont> StoredListFont(const std::string& index, const std::string& path = {},
                                      bool* holds = nullptr) {
    CHeadlessApp app;
    CStoredFonts fonts;
    CTovrinDoc doc;
    doc.SetPaneFontLink(&fonts);
    if (!doc.OnOpenDocument(index)) return std::nullopt;
    doc.SetPaneFontLink(nullptr);
    if (holds) *holds = doc.FindFile(path) != 0;
    return fonts.m_list;
}

LogFont ChosenFont() {
    LogFont font;
    font.lfHeight = -17;
    font.lfWeight = 700;
    font.SetFaceName("DejaVu Sans Mono");
    return font;
}

}  // namespace

class CommandLineJobTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The index, built, with a list font of its own stored.
        MainWindowFixture* f = new MainWindowFixture;
        m_f.reset(f);
        f->Start();
        f->BuildIndex();
        f->m_app->ListPane()->SetListFont(ChosenFont());
        QVERIFY(f->m_app->Document()->DoSave(f->m_index));
        f->Stop();
        QCOMPARE(StoredListFont(f->m_index), std::optional<LogFont>(ChosenFont()));
        // One more file, so that the update has something to do.
        f->Write("zeta.txt", "a new cat\n");
    }
    void cleanup() {
        if (m_f->m_app) m_f->Stop();
        m_f.reset();
    }

    void aJobStartedBeforeTheWindowEndsInIt() {
        struct Case {
            const char* name;
            const char* option;
            // Begun by the program's entry before the window part was loaded.
            bool begunBefore;
        };
        for (const Case& c :
             {Case{"update", "-u", false}, Case{"build", "-b", false},
              Case{"update begun before", "-u", true}, Case{"build begun before", "-b", true}}) {
            const CommandLine line = ParseCommandLine({"-2", c.option, m_f->m_index}, "/");
            RegWriteString(RegRoot::CurrentUser, "Recent File List", "File1", "elsewhere.Tov");
            m_f->Start(&line, c.begunBefore);
            QVERIFY2(m_f->m_bEarlyStarted, c.name);
            CMainFrame* frame = m_f->m_app->Frame();
            QCOMPARE(m_f->m_host->GetMainFrame() == frame, false);
            QVERIFY2(m_f->m_app->ProcessCommandLine(line), c.name);
            QCOMPARE(m_f->m_host->GetMainFrame(), static_cast<CMainFrameLink*>(frame));
            // The pane shows the font of the index while the job runs.
            LogFont shown;
            QVERIFY2(m_f->m_app->ListPane()->GetListFont(&shown) && shown == ChosenFont(), c.name);
            // The end closes the window once the index is saved.
            QTRY_VERIFY_WITH_TIMEOUT(!frame->isVisible(), 30000);
            QCOMPARE(m_f->m_app->ExitCode(), 0);
            QVERIFY2(m_f->m_presenter->m_texts.empty(), c.name);
            // The worker's texts reached the window, the latest one last.
            QVERIFY2(!frame->GetStatusText().isEmpty(), c.name);
            QCOMPARE(frame->GetStatusText().toStdString(), m_f->m_host->GetStatusMessage());
            // The index is in the recent list, as after an open in the window.
            QVERIFY2(!m_f->m_app->RecentFiles().Entries().empty() &&
                         m_f->m_app->RecentFiles().Entries().front() == m_f->m_index,
                     c.name);
            CHandOverHost* first = m_f->m_pHandOver.get();
            m_f->m_app->ExitInstance();
            m_f->m_app.reset();
            m_f->m_host.reset();
            // The host the job began under is the engine's again.
            QCOMPARE(PeekTovrinApp(), static_cast<CTovrinApp*>(first));
            m_f->m_pHandOver.reset();
            bool holds = false;
            QCOMPARE(StoredListFont(m_f->m_index, m_f->m_corpus + "zeta.txt", &holds),
                     std::optional<LogFont>(ChosenFont()));
            QVERIFY2(holds, c.name);
        }
    }

    // The window's host shares the flags and texts of the one a job began
    // under, and that host's calls reach the window's from then on.
    void aHostTakesOverFromTheOneAJobBeganUnder() {
        CHandOverHost first;
        QCOMPARE(first.ShowMessageBox("before", MB_YESNO, 0), IDNO);
        {
            CQtTovrinApp window(first);
            auto presenter = std::make_unique<CRecordingPresenter>();
            presenter->m_answers.push_back(IDYES);
            CRecordingPresenter* shown = presenter.get();
            window.SetPresenter(std::move(presenter));
            QCOMPARE(PeekTovrinApp(), static_cast<CTovrinApp*>(&window));
            first.SetBusy(true);
            first.SetStatusMessage("early");
            QVERIFY(window.IsBusy());
            window.SetStopRequest(true);
            QVERIFY(first.IsStopRequested());
            QCOMPARE(first.ShowMessageBox("after", MB_YESNO, 0), IDYES);
            QCOMPARE(shown->m_texts, std::vector<std::string>{"after"});
            first.SetBusy(false);
            first.SetStopRequest(false);
        }
        QCOMPARE(PeekTovrinApp(), static_cast<CTovrinApp*>(&first));
    }

    // A run from the command line never waits for a user: its own messages
    // go to the log. What the user does in its window is answered there: a
    // refused preference is shown, and closing the window while the run goes
    // on asks first.
    void theUsersActionsInAnUnattendedRunsWindowAreAnswered() {
        // An unreadable skip list holds the worker at its message meanwhile.
        const std::filesystem::path skip =
            m_f->m_dir.path().toStdString() + "/XDG_DATA_HOME/tovrin/skip.txt";
        std::filesystem::remove(skip);
        std::filesystem::create_directory(skip);
        const CommandLine line = ParseCommandLine({"-2", "-b", m_f->m_index}, "/");
        m_f->Start(&line);
        QVERIFY(m_f->m_bEarlyStarted);
        CMainFrame* frame = m_f->m_app->Frame();
        auto window = std::make_unique<CHookPresenter>();
        auto log = std::make_unique<CHookPresenter>();
        CHookPresenter* shown = window.get();
        CHookPresenter* logged = log.get();
        shown->m_answers.push_back(IDNO);  // the run goes on
        bool acted = false;
        logged->m_onShow = [&] {
            if (acted) return;
            acted = true;
            WhenModal<CPreferencesDlg>([](CPreferencesDlg* d) {
                d->NearField()->setText("1000");
                d->accept();
                d->reject();
            });
            frame->Commands().UpdateAll();
            frame->Commands().Action(cmd::kFilePreferences)->trigger();
            frame->Commands().Action(cmd::kAppExit)->trigger();
            QVERIFY(frame->isVisible());
        };
        m_f->m_host->SetPresenter(
            std::make_unique<CUnattendedMessagePresenter>(std::move(window), std::move(log)));
        QVERIFY(m_f->m_app->ProcessCommandLine(line));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->isVisible(), 30000);
        QVERIFY(acted);
        QCOMPARE(shown->m_texts,
                 (std::vector<std::string>{"Please enter an integer between 1 and 999.",
                                           "Do you wish to end the indexing or search process"}));
        QCOMPARE(logged->m_texts, std::vector<std::string>{"Exception reading excluded words"});
        QCOMPARE(m_f->m_app->ExitCode(), 0);
    }

    void aJobThatCannotStartEndsTheProgram() {
        const std::string missing = m_f->m_index + ".missing";
        const CommandLine line = ParseCommandLine({"-2", "-u", missing}, "/");
        m_f->Start(&line);
        QVERIFY(!m_f->m_bEarlyStarted);
        QVERIFY(!m_f->m_app->ProcessCommandLine(line));
        QCOMPARE(m_f->m_app->ExitCode(), 1);
        QCOMPARE(m_f->m_host->GetMainFrame(), static_cast<CMainFrameLink*>(m_f->m_app->Frame()));
        QVERIFY(!m_f->m_presenter->m_texts.empty());
        QVERIFY(!m_f->m_host->IsBusy());
    }

private:
    std::unique_ptr<MainWindowFixture> m_f;
};

QTEST_MAIN(CommandLineJobTest)
#include "commandlinejob_qtest.moc"
