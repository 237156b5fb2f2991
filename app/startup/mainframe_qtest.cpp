// The main window's frame and document behaviours: saving an untitled index
// from the save question, an index opened again under another name, files
// dropped on the window, Print Setup, the bar state across a restart, and
// help by command and by dialog (F1, Shift+F1), a minimised window brought
// forward, a later command line that keeps the open index, the status text
// cut to its length, and a recent index's path shown in the File menu.
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "core/commandids.h"
#include "contents/contentsview.h"
#include "core/commandline.h"
#include "dialogs/indexpropertiesdlg.h"
#include "frame/contexthelp.h"
#include "list/filelistview.h"
#include "mainwindowfixture.h"
#include "whenmodal.h"
#include "os/launch.h"
#include "registry.h"
#include "search/searchdialog.h"

namespace {

// Answers the File dialogs and records where they started.
class CRecordingPrompter : public CFilePrompter {
public:
    std::string AskOpenIndex(const std::string& folder) override {
        m_folders.push_back(folder);
        return m_open;
    }
    std::string AskSaveIndex(const std::string& folder, const std::string&) override {
        m_folders.push_back(folder);
        return m_save;
    }
    std::vector<std::string> m_folders;
    std::string m_open, m_save;
};

QString S(const std::string& bytes) { return QString::fromStdString(bytes); }


}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_f = MainWindowFixture::Started();
        InstallPrompter();
        m_launched.clear();
        os::SetLauncherForTests([this](const std::vector<std::string>& argv, const std::string&) {
            m_launched.push_back(argv);
            return 0;
        });
        // The installed help pages, as the program finds them.
        RegWriteString(RegRoot::CurrentUser, "Settings", "HelpPath", TOVRIN_HELP_DIR);
    }
    void cleanup() {
        os::SetLauncherForTests({});
        m_f->Stop();
        m_f.reset();
    }

    // Yes to "Save changes to Untitled?" asks where to save, in the index
    // folder; Cancel there cancels what asked.
    void yesForAnUntitledIndexOpensSaveAs() {
        CTovrinDoc* doc = m_f->m_app->Document();
        NewIndex();
        doc->SetModifiedFlag(true);
        const std::string saved = m_f->m_dir.path().toStdString() + "/kept.Tov";
        struct Case {
            const char* name;
            std::string answer;  // what the Save As dialog gives back
            bool goesOn;
        };
        const Case cases[] = {{"Save As cancelled", "", false}, {"saved", saved, true}};
        for (const Case& c : cases) {
            m_prompter->m_folders.clear();
            m_prompter->m_save = c.answer;
            m_f->m_presenter->m_texts.clear();
            m_f->m_presenter->m_answers = {IDYES};
            m_f->m_app->SetPendingSearch("", false);
            QCOMPARE(m_f->m_app->OpenDocumentFile(m_f->m_index), c.goesOn);
            QCOMPARE(m_f->m_presenter->m_texts.front(), std::string("Save changes to Untitled?"));
            QCOMPARE(m_prompter->m_folders, std::vector<std::string>{m_f->m_app->Host().GetIndexPath()});
            if (!c.goesOn) {
                QVERIFY2(doc->IsModified() && doc->GetPathName().empty(), c.name);
                continue;
            }
            QVERIFY2(QFile::exists(S(saved)), c.name);
            QCOMPARE(S(doc->GetPathName()), S(m_f->m_index));
        }
        // Closing the window: Cancel in Save As keeps it open.
        NewIndex();
        doc->SetModifiedFlag(true);
        m_prompter->m_save.clear();
        m_f->m_presenter->m_answers = {IDYES};
        QVERIFY(!m_f->m_app->Frame()->close());
        doc->SetModifiedFlag(false);
    }

    // The open index, named again in any form, is only brought forward:
    // nothing is asked, nothing reloaded, the unsaved change stays.
    void anIndexAlreadyOpenIsOnlyActivated() {
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        CTovrinDoc* doc = m_f->m_app->Document();
        const QString root = m_f->m_dir.path();
        QVERIFY(QFile::link(S(m_f->m_index), root + "/link.Tov"));
        const unsigned long long generation = doc->GetIndexGeneration();
        doc->SetModifiedFlag(true);
        for (const QString& name : {S(m_f->m_index), root + "/./sub/..//corpus.Tov", root + "/link.Tov"}) {
            m_f->m_presenter->m_texts.clear();
            m_f->m_app->SetPendingSearch("dog", false);
            QVERIFY2(m_f->m_app->OpenDocumentFile(name.toStdString()), qPrintable(name));
            QVERIFY2(m_f->m_presenter->m_texts.empty(), qPrintable(name));
            QCOMPARE(doc->GetIndexGeneration(), generation);
            QVERIFY(doc->IsModified());
            QCOMPARE(S(doc->GetPathName()), S(m_f->m_index));
            // The phrase given with it is still searched.
            QCOMPARE(doc->GetSearchPhrase(), std::string("dog"));
        }
        doc->SetModifiedFlag(false);
    }

    // Named again while minimised, the window comes back as it was before:
    // a maximised window stays maximised.
    void aMinimisedWindowComesBackInTheStateItHad() {
        CMainFrame* frame = m_f->m_app->Frame();
        m_f->m_app->SetPendingSearch("", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        struct Case {
            const char* name;
            Qt::WindowStates before;
            Qt::WindowStates after;
        };
        const Case cases[] = {
            {"minimised", Qt::WindowMinimized, Qt::WindowNoState},
            {"minimised from maximised", Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
            {"maximised", Qt::WindowMaximized, Qt::WindowMaximized},
        };
        constexpr Qt::WindowStates kShown = Qt::WindowMinimized | Qt::WindowMaximized;
        for (const Case& c : cases) {
            frame->setWindowState(c.before);
            QTRY_COMPARE(frame->windowState() & kShown, c.before);
            m_f->m_app->SetPendingSearch("", false);
            QVERIFY2(m_f->m_app->OpenDocumentFile(m_f->m_index), c.name);
            QTRY_COMPARE(frame->windowState() & kShown, c.after);
        }
        frame->setWindowState(Qt::WindowNoState);
    }

    // A second start's line that names an index which does not open, or no
    // index at all, leaves the open index and the criteria as they are.
    void aLaterLineKeepsTheOpenIndex() {
        const std::string cwd = m_f->m_dir.path().toStdString();
        QVERIFY(m_f->m_app->ProcessCommandLine(ParseCommandLine({m_f->m_index, "-s", "cat"}, cwd)));
        CTovrinDoc* doc = m_f->m_app->Document();
        m_f->m_app->GetSearchCriteria().SetFileName("*.txt");
        struct Case {
            const char* name;
            std::vector<std::string> args;
            std::size_t messages;
        };
        const Case cases[] = {
            {"an index that is not there", {"missing.Tov", "dog"}, 1},
            {"no index", {"-s"}, 0},
        };
        const int rows = m_f->m_app->ListPane()->List().GetCount();
        QVERIFY(rows > 0);
        // A new index would open its Index Properties: counted and closed.
        int dialogs = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&dialogs] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++dialogs;
                d->reject();
            }
        });
        closer.start(20);
        for (const Case& c : cases) {
            m_f->m_presenter->m_texts.clear();
            QVERIFY2(m_f->m_app->ProcessCommandLine(ParseCommandLine(c.args, cwd)), c.name);
            QTest::qWait(100);
            QVERIFY2(dialogs == 0, c.name);
            QVERIFY2(m_f->m_presenter->m_texts.size() == c.messages, c.name);
            QCOMPARE(S(doc->GetPathName()), S(m_f->m_index));
            QVERIFY2(m_f->m_app->ListPane()->List().GetCount() == rows, c.name);
            QCOMPARE(S(m_f->m_app->GetSearchCriteria().GetFileName()), QStringLiteral("*.txt"));
        }
    }

    // A recent index whose path holds '&' shows that path in the File menu:
    // the menu took the '&' as the item's key, showing "R&D" as "RD".
    void aRecentIndexShowsItsPathAsItIs() {
        CMainFrame* frame = m_f->m_app->Frame();
        frame->SetRecentFiles({"/tmp/R&D/idx.Tov", "/tmp/a&&b/c.Tov"});
        // The text a menu draws: each lone '&' dropped, "&&" shown as '&'.
        QCOMPARE(frame->Commands().Action(cmd::kFileMru1)->iconText(),
                 QString("1 /tmp/R&D/idx.Tov"));
        QCOMPARE(frame->Commands().Action(cmd::kFileMru1 + 1)->iconText(),
                 QString("2 /tmp/a&&b/c.Tov"));
    }

    // A long status text keeps its first 256 characters, not 256 bytes cut
    // inside a character, which would show the whole line garbled.
    void aLongStatusTextIsCutBetweenCharacters() {
        CMainFrame* frame = m_f->m_app->Frame();
        const std::string e = "\xc3\xa9";
        frame->SetStatusText("Loading /" + std::string(246, 'd') + e + e + "/f.txt - click to stop");
        QCOMPARE(frame->GetStatusText(),
                 QStringLiteral("Loading /") + QString(246, 'd') + QString::fromUtf8(e));
    }

    // A new index shows nothing of the file shown before it: the status bar
    // named that file (or how much of it was read) after the panes emptied.
    void aNewIndexLeavesNoStatusOfTheFileShownBefore() {
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        CMainFrame* frame = m_f->m_app->Frame();
        QVERIFY2(frame->GetStatusText().startsWith("alpha.txt"), qPrintable(frame->GetStatusText()));
        NewIndex();
        QCOMPARE(frame->windowTitle(), QString("Untitled - tovrin"));
        QCOMPARE(m_f->m_app->ContentsPane()->GetTextLength(), std::size_t(0));
        QCOMPARE(frame->GetStatusText(), QString());
    }

    // A phrase given with an index that does not open is not searched in
    // the next index opened.
    void aFailedOpenDropsItsPhrase() {
        m_f->m_app->SetPendingSearch("zebra", false);
        QVERIFY(!m_f->m_app->OpenDocumentFile(m_f->m_dir.path().toStdString() + "/missing.Tov"));
        bool dialogShown = false;
        WhenModal<CSearchDlg>([&](CSearchDlg* d) {
            dialogShown = true;
            d->reject();
        });
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        QVERIFY(dialogShown);
        QVERIFY(m_f->m_app->Document()->GetSearchPhrase() != "zebra");
    }

    // Local files dropped on the window open one after the other; other
    // URLs are refused.
    void droppedFilesOpen() {
        CMainFrame* frame = m_f->m_app->Frame();
        const QString other = m_f->m_dir.path() + "/other.Tov";
        m_f->CopyIndex(other);
        struct Case {
            const char* name;
            QList<QUrl> urls;
            bool accepted;
            std::string opened;
        };
        const Case cases[] = {
            {"a web address", {QUrl("https://example.org/x.Tov")}, false, ""},
            {"two index files", {QUrl::fromLocalFile(S(m_f->m_index)), QUrl::fromLocalFile(other)}, true,
             other.toStdString()},
        };
        for (const Case& c : cases) {
            QMimeData data;
            data.setUrls(c.urls);
            const QPoint at = frame->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(frame, &enter);
            QCOMPARE(enter.isAccepted(), c.accepted);
            if (!c.accepted) continue;
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(frame, &drop);
            QVERIFY(drop.isAccepted());
            // Opened once the drop is over, never inside it.
            QCOMPARE(S(m_f->m_app->Document()->GetPathName()), S(m_f->m_index));
            int searches = 0;
            for (int i = 0; i < 2; ++i)
                WhenModal<CSearchDlg>([&](CSearchDlg* d) {
                    ++searches;
                    d->reject();
                });
            QTRY_COMPARE(S(m_f->m_app->Document()->GetPathName()), S(c.opened));
            QTRY_COMPARE(searches, 2);
        }
    }

    // Print Setup is offered and sets up the printer Print File List uses.
    void printSetupShowsThePageSetUpOfTheListsPrinter() {
        CCommandTable& commands = m_f->m_app->Frame()->Commands();
        QVERIFY(commands.StateOf(cmd::kFilePrintSetup).enabled);
        QPrinter* shown = nullptr;
        WhenModal<QPageSetupDialog>([&](QPageSetupDialog* d) {
            shown = d->printer();
            d->reject();
        });
        QVERIFY(commands.Execute(cmd::kFilePrintSetup));
        QCOMPARE(shown, &m_f->m_app->Printer());
    }

    // Toolbar and status bar come back as they were left, the toolbar on
    // its side; a command-line run writes nothing.
    void barStateComesBack() {
        CMainFrame* frame = m_f->m_app->Frame();
        frame->addToolBar(Qt::LeftToolBarArea, frame->findChild<QToolBar*>());
        QVERIFY(frame->Commands().Execute(cmd::kViewStatusBar));
        m_f->Stop();
        m_f->Start();
        frame = m_f->m_app->Frame();
        QToolBar* bar = frame->findChild<QToolBar*>();
        QCOMPARE(frame->toolBarArea(bar), Qt::LeftToolBarArea);
        QVERIFY(bar->isVisible());
        QVERIFY(!frame->statusBar()->isVisible());
        QVERIFY(frame->Commands().Execute(cmd::kViewToolBar));
        QVERIFY(frame->Commands().Execute(cmd::kViewStatusBar));
        m_f->m_host->SetCommandLineMode(true);
        m_f->Stop();
        m_f->Start();
        frame = m_f->m_app->Frame();
        QVERIFY(frame->findChild<QToolBar*>()->isVisible());
        QVERIFY(!frame->statusBar()->isVisible());
        InstallPrompter();
    }

    // F1 in a dialog, F1 over a menu item and Shift+F1 then a click each
    // open the page HelpIDs.txt gives the dialog's or the command's id.
    void helpByCommandAndByDialog() {
        CMainFrame* frame = m_f->m_app->Frame();
        QApplication::setActiveWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(frame));
        CCommandTable& commands = frame->Commands();
        QToolBar* bar = frame->findChild<QToolBar*>();
        // The menu that holds a command.
        auto MenuOf = [&](unsigned id) {
            QMenu* menu = nullptr;
            for (QMenu* m : frame->findChildren<QMenu*>())
                if (m->actions().contains(commands.Action(id))) menu = m;
            return menu;
        };
        auto toolButton = [&](unsigned id) {
            return qobject_cast<QToolButton*>(bar->widgetForAction(commands.Action(id)));
        };
        struct Case {
            const char* name;
            std::function<void()> act;
            const char* page;
        };
        const Case cases[] = {
            {"F1 in the main window", [&] { QTest::keyClick(frame, Qt::Key_F1); }, "index.htm"},
            {"F1 in the Search dialog",
             [&] {
                 WhenModal<CSearchDlg>([](CSearchDlg* d) {
                     QTest::keyClick(d->PhraseBox(), Qt::Key_F1);
                     d->reject();
                 });
                 commands.Execute(cmd::kSearchFind);
             },
             "criteria.htm"},
            {"F1 in Index Properties",
             [&] {
                 WhenModal<CIndexPropertiesDlg>([](CIndexPropertiesDlg* d) {
                     auto* tabs = d->findChild<QTabWidget*>();
                     tabs->setCurrentIndex(2);
                     QTest::keyClick(tabs->tabBar(), Qt::Key_F1);
                     d->reject();
                 });
                 commands.Execute(cmd::kIndexEdit);
             },
             "indexing.htm"},
            {"Shift+F1, then a toolbar button",
             [&] {
                 commands.Execute(cmd::kContextHelp);
                 QTest::mouseClick(toolButton(cmd::kSearchFindNext), Qt::LeftButton);
             },
             "searchsyntax.htm"},
            {"Shift+F1, then a menu item",
             [&] {
                 QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
                 QMenu* menu = MenuOf(cmd::kIndexBuild);
                 menu->popup(frame->mapToGlobal(QPoint(10, 10)));
                 QVERIFY(QTest::qWaitForWindowExposed(menu));
                 QTest::mouseClick(menu, Qt::LeftButton, {},
                                   menu->actionGeometry(commands.Action(cmd::kIndexBuild)).center());
                 QVERIFY(!menu->isVisible());
             },
             "indexing.htm"},
            {"F1 over a highlighted menu item",
             [&] {
                 QMenu* menu = MenuOf(cmd::kViewFont);
                 menu->popup(frame->mapToGlobal(QPoint(10, 10)));
                 QVERIFY(QTest::qWaitForWindowExposed(menu));
                 menu->setActiveAction(commands.Action(cmd::kViewFont));
                 QTest::keyClick(menu, Qt::Key_F1);
                 QVERIFY(!menu->isVisible());
             },
             "view.htm"},
            {"Shift+F1 in a dialog, then its control",
             [&] {
                 WhenModal<QDialog>([](QDialog* d) {
                     QTest::keyClick(d, Qt::Key_F1, Qt::ShiftModifier);
                     QTest::mouseClick(d->findChildren<QPushButton*>().front(), Qt::LeftButton);
                     QVERIFY(d->isVisible());
                     d->reject();
                 });
                 commands.Execute(cmd::kFilePreferences);
             },
             "view.htm"},
        };
        for (const Case& c : cases) {
            m_launched.clear();
            c.act();
            QTRY_VERIFY2(!m_launched.empty(), c.name);
            QCOMPARE(m_launched.back(),
                     (std::vector<std::string>{"xdg-open", std::string(TOVRIN_HELP_DIR) + "/" + c.page}));
            QVERIFY2(!frame->ContextHelp().IsActive(), c.name);
        }
        // Esc leaves the mode: the next click runs the command again.
        commands.Execute(cmd::kContextHelp);
        QVERIFY(frame->ContextHelp().IsActive());
        QTest::keyClick(frame, Qt::Key_Escape);
        QVERIFY(!frame->ContextHelp().IsActive());
    }

private:
    // A new, untitled index; its Index Properties, which open by themselves,
    // are closed.
    void NewIndex() {
        bool shown = false;
        WhenModal<CIndexPropertiesDlg>([&](CIndexPropertiesDlg* d) {
            shown = true;
            d->reject();
        });
        QVERIFY(m_f->m_app->OnFileNew());
        QTRY_VERIFY(shown);
    }
    void InstallPrompter() {
        auto prompter = std::make_unique<CRecordingPrompter>();
        m_prompter = prompter.get();
        m_f->m_app->SetFilePrompter(std::move(prompter));
    }

    std::unique_ptr<MainWindowFixture> m_f;
    CRecordingPrompter* m_prompter = nullptr;
    std::vector<std::vector<std::string>> m_launched;
};

QTEST_MAIN(MainFrameTest)
#include "mainframe_qtest.moc"
