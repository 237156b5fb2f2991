// The command table: routing from the active pane to the application, the
// update pass, commands posted to the frame, and the icons the toolbar draws.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <thread>

#include "core/commandids.h"
#include "frame/commandtable.h"
#include "frame/deferredthemeicon.h"
#include "frame/mainframe.h"
#include "frame/messagepresenter.h"
#include "frame/qthost.h"
#include "os/launch.h"
#include "registry.h"
#include "suiteicon.h"

namespace {

// Pixels that differ from the picture's corner (its background).
int DrawnPixels(const QImage& image) {
    // The corner pixel is taken as the background; for example, a 22x22 icon with 30 pixels unlike
    // pixel (0,0) gives 30.
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) ++drawn;
    return drawn;
}

double Luminance(const QColor& c) {
    // Linearises each sRGB channel in 0..1 and weights the three into relative luminance: white
    // gives 1 and black gives 0.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Pixels of an icon laid on the background whose contrast with it is at
// least 3:1.
int InkPixels(const QImage& image, const QColor& background) {
    const double back = Luminance(background);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double a = c.alphaF();
            // Each pixel is blended over the background by its alpha, so a fully transparent pixel
            // takes the background's colour and never counts as ink.
            auto over = [a](double v, double b) { return v * a + b * (1 - a); };
            const double l = Luminance(QColor::fromRgbF(float(over(c.redF(), background.redF())),
                                                        float(over(c.greenF(), background.greenF())),
                                                        float(over(c.blueF(), background.blueF()))));
            // Contrast ratio of the lighter to the darker, each plus 0.05: black on white gives
            // 1.05/0.05 = 21, and equal colours give 1.
            if ((std::max(l, back) + 0.05) / (std::min(l, back) + 0.05) >= 3.0) ++ink;
        }
    return ink;
}

// Records every message-box text and answers OK, so the help test reads what would have been shown
// without any dialog opening.
class CRecordingPresenter : public CMessagePresenter {
public:
    explicit CRecordingPresenter(QStringList& texts) : m_texts(texts) {}
    int ShowMessageBox(const std::string& text, unsigned, unsigned) override {
        m_texts << QString::fromStdString(text);
        return IDOK;
    }
    // Refuses every password question.
    bool AskPassword(const std::string&, std::string&) override { return false; }

private:
    QStringList& m_texts;
};

}  // namespace

class CommandTableTest : public QObject {
    Q_OBJECT
private slots:
    // Points the settings files and the XDG directories into a fresh temporary directory, so the
    // tests neither read nor change the user's own.
    void initTestCase() {
        m_dir.reset(new QTemporaryDir);
        qputenv("TOVRIN_USER_SETTINGS", (m_dir->path() + "/user.reg").toUtf8());
        qputenv("TOVRIN_MACHINE_SETTINGS", (m_dir->path() + "/machine.reg").toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_dir->path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (m_dir->path() + "/data").toUtf8());
        qputenv("XDG_CACHE_HOME", (m_dir->path() + "/cache").toUtf8());
    }

    void routesActivePaneThenDocumentFrameApplication() {
        CCommandTable table;
        QStringList ran;
        // handler(who) returns a run function that appends who to ran; ran outlives the table, so
        // the captured reference stays valid.
        auto handler = [&](const char* who) { return [&ran, who] { ran << who; }; };
        const unsigned id = cmd::kEditCopy;
        table.SetHandler(CommandOwner::kApplication, id, handler("app"));
        QVERIFY(table.Execute(id));
        table.SetHandler(CommandOwner::kFrame, id, handler("frame"));
        QVERIFY(table.Execute(id));
        table.SetHandler(CommandOwner::kDocument, id, handler("doc"));
        QVERIFY(table.Execute(id));
        table.SetHandler(CommandOwner::kListPane, id, handler("list"));
        // The list's own handler counts only while the list is active.
        QVERIFY(table.Execute(id));
        table.SetActivePane(CommandOwner::kListPane);
        QVERIFY(table.Execute(id));
        table.SetActivePane(CommandOwner::kContentsPane);
        QVERIFY(table.Execute(id));
        // Each Execute goes to the highest owner registered so far: app, frame, doc. The list's
        // handler is passed over until the list is active. With the contents pane active, which
        // has no handler, routing falls back to the document.
        QCOMPARE(ran, QStringList({"app", "frame", "doc", "doc", "list", "doc"}));
    }

    void updatePassEnablesChecksAndRefusesDisabled() {
        CCommandTable table;
        bool enabled = false, checked = false;
        int runs = 0;
        table.SetHandler(
            CommandOwner::kDocument, cmd::kViewOutline, [&] { ++runs; },
            [&] { return CommandState::Checked(checked, enabled); });
        // UpdateAll is called directly, because RequestUpdate only queues a pass and this test
        // runs no event loop.
        table.UpdateAll();
        QAction* outline = table.Action(cmd::kViewOutline);
        QAction* unhandled = table.Action(cmd::kFileCopyTo);
        QVERIFY(outline && unhandled);
        QVERIFY(!outline->isEnabled());
        QVERIFY(!unhandled->isEnabled());
        // Execute asks the handler's update itself, so the command is refused without going
        // through the action.
        QVERIFY(!table.Execute(cmd::kViewOutline));
        QVERIFY(!table.Execute(cmd::kFileCopyTo));
        enabled = checked = true;
        table.UpdateAll();
        QVERIFY(outline->isEnabled());
        QVERIFY(outline->isChecked());
        // trigger fires the connection made in the table's constructor, which goes through
        // Execute.
        outline->trigger();
        QCOMPARE(runs, 1);
        // Every designed id of the menus has its action, with its shortcut.
        QCOMPARE(table.Action(cmd::kSearchFindNext)->shortcut(), QKeySequence(Qt::Key_F3));
        // Find carries two shortcuts.
        QCOMPARE(table.Action(cmd::kSearchFind)->shortcuts().size(), 2);
    }

    void postedCommandsRunInOrderOnTheFrame() {
        CQtTovrinApp host;
        CMainFrame frame;
        // The posted commands and status texts below reach this frame through the host's
        // main-frame link.
        QCOMPARE(host.GetMainFrame(), static_cast<CMainFrameLink*>(&frame));
        QList<unsigned> order;
        for (unsigned id : {cmd::kBuildFinished, cmd::kUpdateFinished})
            frame.Commands().SetHandler(CommandOwner::kApplication, id, [&order, id] { order << id; });
        // The worker posts and returns at once; nothing runs on the frame until the event loop
        // turns, which QTRY_COMPARE does while it waits.
        std::thread worker([&] {
            frame.PostCommand(cmd::kBuildFinished);
            frame.PostCommand(cmd::kUpdateFinished);
            host.SetBusy(true);
            host.SetStatusMessage("from the worker");
            host.SetBusy(false);
        });
        worker.join();
        // Right after the join the status text is still empty: the worker's text was posted, not
        // set.
        QCOMPARE(frame.GetStatusText(), QString());
        // Posted commands run in the order they were posted.
        QTRY_COMPARE(order, QList<unsigned>({cmd::kBuildFinished, cmd::kUpdateFinished}));
        QTRY_COMPARE(frame.GetStatusText(), QStringLiteral("from the worker"));
        // A text of 300 characters shows its first 256.
        frame.SetStatusText(std::string(300, 'x'));
        // The status text is capped at 256 characters.
        QCOMPARE(frame.GetStatusText().size(), 256);
    }

    // The worker's texts and titles: it never waits for the window, the window
    // shows the latest ones at most every interval while they keep changing,
    // and the last of them is on screen before a command posted after them.
    void workerProgressIsNeverWaitedForAndShownAsTheLatest() {
        CQtTovrinApp host;
        CMainFrame frame;
        frame.show();
        int titleShows = 0;
        connect(&frame, &QWidget::windowTitleChanged, this, [&] { ++titleShows; });
        QStringList atEnd;
        frame.Commands().SetHandler(CommandOwner::kApplication, cmd::kBuildFinished, [&] {
            atEnd << frame.GetStatusText() << frame.windowTitle();
        });
        host.SetBusy(true);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            // 20000 updates from a busy worker; any update that waited for the window would stall,
            // since this thread handles no events meanwhile.
            for (int i = 1; i <= 20000; ++i) {
                host.SetStatusMessage("Bytes: " + std::to_string(i));
                frame.SetWindowTitle("Counting " + std::to_string(i));
            }
            done = true;
        });
        // Nothing here handles events: a worker that waited would never end.
        for (int i = 0; i < 2000 && !done; ++i) QThread::msleep(5);
        QVERIFY2(done, "the worker waited for the window");
        worker.join();
        QElapsedTimer elapsed;
        elapsed.start();
        // A second worker changes the title 1000 times, at least 0.3 ms apart, then posts
        // BuildFinished; its handler records the status text and title at that moment.
        std::thread more([&] {
            for (int i = 1; i <= 1000; ++i) {
                frame.SetWindowTitle("Compressing Links " + std::to_string(i));
                QThread::usleep(300);
            }
            frame.PostCommand(cmd::kBuildFinished);
        });
        while (atEnd.isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        more.join();
        const qint64 ms = elapsed.elapsed();
        // By the time the posted command runs, both the last status text and the last title are on
        // screen.
        QCOMPARE(atEnd, QStringList({"Bytes: 20000", "Compressing Links 1000"}));
        QVERIFY2(titleShows >= 2, "progress is shown while the worker runs");
        // One show an interval, and one more when a stall let the slot go.
        QVERIFY2(titleShows <= 2 * ms / CMainFrame::kProgressIntervalMs + 4,
                 qPrintable(QString("%1 titles in %2 ms").arg(titleShows).arg(ms)));
        host.SetBusy(false);
    }

    void everyToolbarButtonDrawsAnIconOfItsOwn() {
        // Without the theme or the SVG support a button would stay blank.
        UseDesktopIcons();
        CQtTovrinApp host;
        CMainFrame frame;
        frame.show();
        QToolBar* bar = frame.findChild<QToolBar*>();
        QVERIFY(bar);
        // Icons are compared at 22 px, the bar's icon size.
        QCOMPARE(bar->iconSize(), QSize(22, 22));
        QList<QImage> drawn;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator()) continue;
            // A button without an icon would show its text instead.
            QVERIFY2(DrawnPixels(action->icon().pixmap(22).toImage()) > 20,
                     qPrintable(action->text()));
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            QVERIFY(button);
            const QImage image = button->grab().toImage();
            // The grab of each button must differ from every earlier one, so no two commands share
            // a look.
            QVERIFY2(!drawn.contains(image), qPrintable(action->text() + " looks like another"));
            drawn << image;
        }
        // The bar holds 19 buttons, separators not counted.
        QCOMPARE(drawn.size(), 19);
        // The window carries the suite's icon.
        QVERIFY(!frame.windowIcon().isNull());
        QCOMPARE(frame.windowIcon().pixmap(32).toImage(), SuiteIcon().pixmap(32).toImage());
    }

    // A button that can be pressed must not read as a greyed one: its icon
    // has lines that stand out from the bar (3:1, the least for controls),
    // as a disabled icon's do not.
    void everyToolbarIconStandsOutFromTheBar() {
        UseDesktopIcons();
        CQtTovrinApp host;
        CMainFrame frame;
        frame.show();
        QToolBar* bar = frame.findChild<QToolBar*>();
        QVERIFY(bar);
        // Ink is measured against the bar's Button colour.
        const QColor background = bar->palette().color(QPalette::Button);
        for (QAction* action : bar->actions()) {
            if (action->isSeparator()) continue;
            // Normal mode is the enabled look; a disabled pixmap would be the greyed one.
            const QImage icon = action->icon().pixmap(22, QIcon::Normal).toImage();
            // At least 10 pixels must reach 3:1 against the bar.
            QVERIFY2(InkPixels(icon, background) >= 10, qPrintable(action->toolTip() + " looks greyed"));
        }
    }

    // The menus show the designed key texts (F2 of Find among them), and a
    // toolbar tooltip made of a menu text leaves its key text out.
    void menusShowTheDesignedKeyTexts() {
        CQtTovrinApp host;
        CMainFrame frame;
        const QStringList expected = {
            "&File/&Save Index\tCtrl+S",
            "&File/&Edit\tCtrl+E",
            "&File/&Launch\tCtrl+L",
            "&File/&Print...\tCtrl+P",
            "&File/&Copy To...\tF8",
            "&File/R&un Command With...\tCtrl-R",
            "&File List/&Print File List...\tAlt-P",
            "&File List/&Export File List...\tAlt-X",
            "&File List/&Copy to Clipboard\tAlt-C",
            "&Edit/&Select All\tCtrl-A",
            "&Search/&Find...\tCtrl+F or F2",
            "&Search/Find &Next\tF3",
            "&Search/Find &Previous\tShift+F3",
            "&Search/&Quick Find\tF4",
            "&Index/&Edit...\tCtrl+I",
            "&Index/&Build\tCtrl+B",
            "&Index/&Update\tCtrl+U",
            "&View/&Outline\tNumpad +",
            "&View/&Quick View\tCtrl Q",
            "&View/&Automatic Quickview\tCtrl M",
            "&View/&Next File\tCtrl PgDn",
            "&View/&Previous File\tCtrl PgUp",
        };
        QStringList shown;
        // Every menu under the menu bar is searched; only items whose text carries a tab, that is
        // a key text, count.
        for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->text().contains('\t')) shown << menu->title() + "/" + action->text();
        for (const QString& item : expected) QVERIFY2(shown.contains(item), qPrintable(item));
        // Equal sizes mean no item shows a key text beyond the designed ones.
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(frame.Commands().Action(cmd::kFilePrint)->toolTip(), QString("Print"));
        // Find keeps its dots, which a tooltip made from the menu text would drop, so this tooltip
        // comes from Find's own tooltip text.
        QCOMPARE(frame.Commands().Action(cmd::kSearchFind)->toolTip(), QString("Find..."));
    }

    // A command's theme icon, looked up only when drawn, draws as the
    // theme's own, and one the theme lacks stays as empty as the theme's.
    void aDeferredThemeIconDrawsAsTheThemesOwn() {
        UseDesktopIcons();
        for (const char* name :
             {"document-new", "edit-find", "document-page-setup", "no-such-icon-anywhere"}) {
            const QString themeName = QString::fromLatin1(name);
            // The last name is one the theme lacks, so there both icons must be null and draw
            // alike.
            const QIcon deferred = DeferredThemeIcon(themeName);
            const QIcon theme = QIcon::fromTheme(themeName);
            QCOMPARE(deferred.isNull(), theme.isNull());
            QCOMPARE(deferred.name(), themeName);
            for (int size : {16, 22, 32})
                QVERIFY2(deferred.pixmap(size).toImage() == theme.pixmap(size).toImage(), name);
        }
        // document-new must exist in the theme used here, so the loop above compared real drawings
        // and not two empty icons.
        QVERIFY(!DeferredThemeIcon(QStringLiteral("document-new")).isNull());
    }

    void helpTellsAMissingPageApartFromAMissingOpener() {
        const QString help = m_dir->path() + "/help";
        QDir().mkpath(help);
        QFile map(help + "/HelpIDs.txt");
        QVERIFY(map.open(QIODevice::WriteOnly));
        // The map sends help id 57600 to gone.htm, a page that is never written.
        map.write("57600 gone.htm\n");
        map.close();
        // index.htm exists; help with data 0 opens it.
        QFile(help + "/index.htm").open(QIODevice::WriteOnly);
        // The HelpPath setting points help at this directory.
        RegWriteString(RegRoot::CurrentUser, "Settings", "HelpPath", help.toStdString());
        const std::string index = (help + "/index.htm").toStdString();
        const struct {
            const char* name;
            unsigned data;
            int launchError;
            QString message;  // empty: the page opens without a word
        } cases[] = {
            {"page opens", 0, 0, {}},
            {"no opener", 0, ENOENT, "Could not start xdg-open: No such file or directory"},
            {"page missing", 57600, 0, "I could not find " + help + "/gone.htm\nfor some reason"},
        };
        for (const auto& c : cases) {
            CQtTovrinApp host;
            QStringList texts;
            host.SetPresenter(std::make_unique<CRecordingPresenter>(texts));
            std::vector<std::vector<std::string>> started;
            // The stub launcher records each argv instead of starting anything, and returns the
            // case's error.
            os::SetLauncherForTests([&](const std::vector<std::string>& argv, const std::string&) {
                started.push_back(argv);
                return c.launchError;
            });
            CMainFrame frame;
            frame.WinHelp(c.data, 0);
            // Reset before the checks, so a failing check leaves no stub behind for the cases and
            // tests that follow.
            os::SetLauncherForTests({});
            if (c.message.isEmpty()) {
                QVERIFY2(texts.isEmpty(), c.name);
                // Data 0 with no launch error opens index.htm through xdg-open, and no message is
                // shown.
                QCOMPARE(started, (std::vector<std::vector<std::string>>{{"xdg-open", index}}));
            } else {
                QCOMPARE(texts.size(), 1);
                // startsWith, because the message may go on past the expected text.
                QVERIFY2(texts[0].startsWith(c.message), qPrintable(texts[0]));
            }
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(CommandTableTest)
#include "commandtable_qtest.moc"
