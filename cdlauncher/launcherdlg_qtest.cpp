/*
 * Tests the launcher dialog against a real CLauncherCore that reads a settings file from a
 * temporary disc folder, with program starts recorded instead of run. init points every settings
 * and XDG location into a fresh temporary directory and installs a launcher hook that appends each
 * argv to m_started; cleanup removes the hook. Each test builds a core from the disc path and
 * loads its settings file when one was written. It then builds the dialog and often swaps its
 * message boxes through SetPrompts so that questions and told text can be counted. The tests press
 * buttons or keys and compare the title, heading font, geometry, tab order, recorded starts, and
 * whether settings files appeared.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

#include "launchercore.h"
#include "launcherdlg.h"
#include "os/launch.h"

namespace {

// On a failed open, QVERIFY records the failure and returns from this helper only, so the calling
// test keeps running. The executable flag gives owner read, write and execute, which the stub
// script needs to be run from PATH.
void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (executable) file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Polls at most 500 times with 10 ms waits, about five seconds, until the content ends with
// "end\n". It returns whatever was last read, possibly empty, so a missing record fails the
// comparison instead of hanging the test.
QByteArray ReadWhenThere(const QString& path) {
    QByteArray bytes;
    // A detached start is not waited for: the stub writes its record soon after.
    for (int i = 0; i < 500 && !bytes.endsWith("end\n"); ++i) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
        if (!bytes.endsWith("end\n")) QTest::qWait(10);
    }
    return bytes;
}

// Drops '&' mnemonic markers before comparing, so "Install Tovrin" finds the button labelled
// "Install &Tovrin"; returns the first match, or null when none matches.
QPushButton* Button(QDialog& dlg, const QString& text) {
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text().remove('&') == text) return b;
    return nullptr;
}

}  // namespace

class LauncherDlgTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every case starts with an empty
    // directory, no recorded starts and a recording hook.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Any settings the core might write land at paths named after these variables inside the
        // temporary directory; tests check later that those paths do not exist.
        for (const char* var : {"TOVRIN_USER_SETTINGS", "TOVRIN_MACHINE_SETTINGS", "XDG_CONFIG_HOME",
                                "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(var, m_dir->filePath(var).toUtf8());
        // The disc folder name holds a space, so the expected argv entries must keep it inside one
        // argument.
        m_disc = m_dir->filePath("MY DISC");
        QVERIFY(QDir().mkpath(m_disc + "/tovrin"));
        m_started.clear();
        // Records argv and ignores the second argument; returning 0 makes every start count as
        // successful.
        os::SetLauncherForTests([this](const std::vector<std::string>& argv, const std::string&) {
            m_started.push_back(argv);
            return 0;
        });
    }
    // Restores the real launcher so the hook, which captures this test object, is not used after
    // the test ends.
    void cleanup() { os::SetLauncherForTests({}); }

    void captionAndHeadingComeFromTheSettingsFile() {
        // A headingheight of -28 is expected to give a 28-pixel font; the weight 700 and italic
        // flag are expected as Bold and italic.
        WriteFile(m_disc + "/CDTovrin.ini",
                  "title=Annual Reports 2026\r\nheading=Search every report \xE2\x80\x93 " "fast\r\n"
                  "headingheight=-28\r\nheadingweight=700\r\nheadingitalic=1\r\n"
                  "headingfont=DejaVu Serif\r\n");
        // This file's bytes are not UTF-8; it is renamed into place below, so the second half
        // checks how the core decodes such text.
        WriteFile(m_disc + "/markup.ini", "title=Caf\xE9 \x80 2026\nheading=<b>Bold</b> <img src=x>\n");
        CLauncherCore core(m_disc.toStdString());
        QVERIFY(core.LoadIni());
        CLauncherDlg dlg(core);
        QCOMPARE(dlg.windowTitle(), QString("Annual Reports 2026"));
        QCOMPARE(dlg.Heading()->text(), QString::fromUtf8("Search every report \xE2\x80\x93 fast"));
        QFont heading = dlg.Heading()->font();
        QCOMPARE(heading.family(), QString("DejaVu Serif"));
        QCOMPARE(heading.pixelSize(), 28);
        QCOMPARE(heading.weight(), QFont::Bold);
        QVERIFY(heading.italic());
        QCOMPARE(heading.styleHint(), QFont::Serif);
        QFont button = dlg.SearchButton()->font();
        // The button font comes from CLauncherCore::ButtonFont, not from the settings file, so
        // these values hold whatever the file says.
        QCOMPARE(button.pixelSize(), 40);
        QCOMPARE(button.weight(), QFont::Bold);
        QVERIFY(button.italic());
        QVERIFY(dlg.SearchButton()->isDefault());

        // Markup in the settings file is text, not formatting.
        QVERIFY(QFile::remove(m_disc + "/CDTovrin.ini"));
        // The earlier settings file is removed first because rename does not replace an existing
        // file.
        QVERIFY(QFile::rename(m_disc + "/markup.ini", m_disc + "/CDTovrin.ini"));
        CLauncherCore markup(m_disc.toStdString());
        QVERIFY(markup.LoadIni());
        CLauncherDlg shown(markup);
        QCOMPARE(shown.windowTitle(), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC 2026"));  // Windows-1252
        QCOMPARE(shown.Heading()->text(), QString("<b>Bold</b> <img src=x>"));
        QCOMPARE(shown.Heading()->textFormat(), Qt::PlainText);
    }

    // A damaged or overlong heading may cut the heading short, never the
    // buttons and the install text below it.
    void anOversizedHeadingLeavesTheRestOfTheDialogWhole_data() {
        QTest::addColumn<QByteArray>("ini");
        // 2000000000 is far above the dialog's 96-pixel cap and must be clamped; -90 stays under
        // the cap but is still tall. The "many lines" row is about 10000 characters of wrapped
        // text, which the 160-pixel maximum height must cut short.
        QTest::newRow("huge font") << QByteArray("heading=Welcome\nheadingheight=2000000000\n");
        QTest::newRow("tall font") << QByteArray("heading=Search the reports\nheadingheight=-90\n");
        QTest::newRow("many lines") << ("heading=" + QByteArray("word ").repeated(2000) + "\n");
        QTest::newRow("both") << ("headingheight=2000000000\nheading=" + QByteArray("w ").repeated(5000) + "\n");
    }
    void anOversizedHeadingLeavesTheRestOfTheDialogWhole() {
        QFETCH(QByteArray, ini);
        WriteFile(m_disc + "/CDTovrin.ini", ini);
        CLauncherCore core(m_disc.toStdString());
        QVERIFY(core.LoadIni());
        CLauncherDlg dlg(core);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.Heading()->font().pixelSize() <= 96);
        // The heading is allowed to be clipped but must end above the Search Now button rather
        // than overlap it.
        QVERIFY(dlg.Heading()->geometry().bottom() < dlg.SearchButton()->geometry().top());
        QLabel* explain = nullptr;
        for (QLabel* label : dlg.findChildren<QLabel*>())
            if (label->text().startsWith("Create your own")) explain = label;
        QVERIFY(explain);
        // The install explanation must get at least the height its wrapped text needs at its
        // current width.
        QVERIFY(explain->height() >= explain->heightForWidth(explain->width()));
        for (const char* text : {"Search Now", "Read Me First!", "Install Tovrin", "QUIT"}) {
            QPushButton* b = Button(dlg, text);
            QVERIFY(b);
            // Maps the button's corner into dialog coordinates so the containment check compares
            // like with like; a button pushed below the window edge fails here.
            const QRect inDialog(b->mapTo(&dlg, QPoint(0, 0)), b->size());
            QVERIFY2(dlg.rect().contains(inDialog), text);
            QVERIFY2(b->height() >= b->minimumSizeHint().height(), text);
        }
    }

    void withoutASettingsFileEveryDefaultShows() {
        CLauncherCore core(m_disc.toStdString());
        // Without a settings file LoadIni returns false. The empty title makes the dialog fall
        // back to its own caption, and the heading font defaults expected below come from the
        // core's HeadingFont.
        QVERIFY(!core.LoadIni());
        CLauncherDlg dlg(core);
        QCOMPARE(dlg.windowTitle(), QString("CD Launcher for Tovrin"));
        QCOMPARE(dlg.Heading()->text(), QString());
        QFont heading = dlg.Heading()->font();
        QCOMPARE(heading.family(), QString("Times New Roman"));
        QCOMPARE(heading.pixelSize(), 10);
        QCOMPARE(heading.weight(), QFont::ExtraLight);
        QVERIFY(!heading.italic());
    }

    void tabGoesThroughTheButtonsInTheDesignedOrder() {
        CLauncherCore core(m_disc.toStdString());
        CLauncherDlg dlg(core);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QStringList order;
        // Five presses cover all four buttons and then one more, which proves that the order wraps
        // back to Search Now.
        for (int i = 0; i < 5; ++i) {
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            QVERIFY(button);
            order << button->text();
            QTest::keyClick(button, Qt::Key_Tab);
        }
        // Raw texts keep the '&' marker, unlike Button(), which strips it.
        QCOMPARE(order, QStringList({"Search Now", "QUIT", "Install &Tovrin", "Read Me First!", "Search Now"}));
    }

    // Enter presses the button that has the focus; only elsewhere it means
    // Search Now, which closes the launcher and seeds the settings.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closes");
        // Every button is auto-default, so Return presses whichever has focus. Search Now and QUIT
        // close the dialog. Install only asks, and the Asker here answers No. Read Me starts
        // xdg-open on the disc's readme.txt.
        QTest::newRow("Search Now") << "Search Now" << true;
        QTest::newRow("QUIT") << "QUIT" << true;
        QTest::newRow("Install") << "Install Tovrin" << false;
        QTest::newRow("Read Me") << "Read Me First!" << false;
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(bool, closes);
        // index=Demo.Tov is expected to be passed as a path under the disc's indexes folder.
        WriteFile(m_disc + "/CDTovrin.ini", "index=Demo.Tov\n");
        CLauncherCore core(m_disc.toStdString());
        QVERIFY(core.LoadIni());
        CLauncherDlg dlg(core);
        QStringList asked;
        dlg.SetPrompts([](QWidget*, const QString&) {},
                       [&](QWidget*, const QString& t) {
                           asked << t;
                           return false;
                       });
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QPushButton* target = Button(dlg, button);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        // Focus changes go through the event loop, so the check retries until focus lands on the
        // target.
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);

        QCOMPARE(dlg.isVisible(), !closes);
        std::vector<std::vector<std::string>> expected;
        if (button == "Search Now")
            expected.push_back({(m_disc + "/tovrin/Tovrin").toStdString(),
                                (m_disc + "/indexes/Demo.Tov").toStdString()});
        if (button == "Read Me First!")
            expected.push_back({"xdg-open", (m_disc + "/readme.txt").toStdString()});
        QCOMPARE(m_started, expected);
        QCOMPARE(asked.size(), button == "Install Tovrin" ? 1 : 0);
        if (button == "QUIT") {
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            // QUIT must leave both settings locations unwritten.
            for (const char* var : {"TOVRIN_USER_SETTINGS", "TOVRIN_MACHINE_SETTINGS"})
                QVERIFY2(!QFile::exists(m_dir->filePath(var)), var);
        }
    }

    void leavingWritesAndStartsNothing_data() {
        QTest::addColumn<QString>("how");
        // Three rows leave the dialog; "install-no" keeps it open but must likewise start and
        // write nothing.
        QTest::newRow("QUIT") << "quit";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("closing the window") << "close";
        QTest::newRow("Install answered No") << "install-no";
    }
    void leavingWritesAndStartsNothing() {
        QFETCH(QString, how);
        // The file carries initialindex and near as well, so there is something a careless exit
        // could copy into the user's settings.
        WriteFile(m_disc + "/CDTovrin.ini", "index=Demo.Tov\ninitialindex=Demo.Tov\nnear=3\n");
        CLauncherCore core(m_disc.toStdString());
        QVERIFY(core.LoadIni());
        CLauncherDlg dlg(core);
        QStringList asked, told;
        dlg.SetPrompts([&](QWidget*, const QString& t) { told << t; },
                       [&](QWidget*, const QString& t) { asked << t; return false; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        if (how == "quit") QTest::mouseClick(Button(dlg, "QUIT"), Qt::LeftButton);
        else if (how == "esc") QTest::keyClick(&dlg, Qt::Key_Escape);
        else if (how == "close") dlg.close();
        else QTest::mouseClick(Button(dlg, "Install Tovrin"), Qt::LeftButton);

        if (how == "install-no") {
            QCOMPARE(asked.size(), 1);
            QVERIFY(asked[0].startsWith("This will install the Tovrin program on your hard disk.\n"));
            QVERIFY(dlg.isVisible());
        } else {
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        QCOMPARE(m_started.size(), std::size_t(0));
        QVERIFY(told.isEmpty());
        for (const char* var : {"TOVRIN_USER_SETTINGS", "TOVRIN_MACHINE_SETTINGS"})
            QVERIFY2(!QFile::exists(m_dir->filePath(var)), var);
    }

    void installAnsweredYesStartsTheInstaller() {
        CLauncherCore core(m_disc.toStdString());
        CLauncherDlg dlg(core);
        QStringList told;
        dlg.SetPrompts([&](QWidget*, const QString& t) { told << t; }, [](QWidget*, const QString&) { return true; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(Button(dlg, "Install Tovrin"), Qt::LeftButton);
        QCOMPARE(m_started.size(), std::size_t(1));
        // With no settings file the installer is started with no arguments.
        QCOMPARE(m_started[0], std::vector<std::string>{(m_disc + "/tovrin/TovrinSetup").toStdString()});
        QVERIFY(told.isEmpty());
        QVERIFY(dlg.isVisible());

        // A failed start is told, like the other starts.
        os::SetLauncherForTests([](const std::vector<std::string>&, const std::string&) { return ENOENT; });
        QTest::mouseClick(Button(dlg, "Install Tovrin"), Qt::LeftButton);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith("I could not run TovrinSetup for some reason\nThe system reported error number 2\n"),
                 qPrintable(told[0]));
        QVERIFY(dlg.isVisible());
    }

    void searchNowStartsTheMainProgramAndCloses() {
        WriteFile(m_disc + "/CDTovrin.ini", "index=Demo.Tov\r\n");
        CLauncherCore core(m_disc.toStdString());
        QVERIFY(core.LoadIni());
        CLauncherDlg dlg(core);
        QStringList told;
        dlg.SetPrompts([&](QWidget*, const QString& t) { told << t; }, [](QWidget*, const QString&) { return true; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Return on the dialog reaches Search Now, the default and focused button. accept hides,
        // launches and accepts, and nothing is told because the launch reported no message.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(m_started.size(), std::size_t(1));
        const std::vector<std::string> expected = {(m_disc + "/tovrin/Tovrin").toStdString(),
                                                   (m_disc + "/indexes/Demo.Tov").toStdString()};
        QCOMPARE(m_started[0], expected);
        QVERIFY(told.isEmpty());
    }

    // The real launcher and a stub xdg-open first on PATH.
    void readMeOpensTheReadMeFile() {
        // Clears the hook so the real start runs and finds the stub xdg-open first on PATH.
        os::SetLauncherForTests({});
        const QString bin = m_dir->filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        const QString record = m_dir->filePath("xdg-open.args");
        // The stub writes one argument per line and then "end" into a .tmp file, then moves it
        // into place, so a reader sees either no record or a whole one.
        WriteFile(bin + "/xdg-open",
                  ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".tmp'\n"
                   "echo end >> '" + record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n")
                      .toUtf8(),
                  true);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ":" + path);
        CLauncherCore core(m_disc.toStdString());
        CLauncherDlg dlg(core);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(Button(dlg, "Read Me First!"), Qt::LeftButton);
        // PATH is restored straight after the click so later tests do not find the stub; the
        // detached start is then waited for by ReadWhenThere.
        qputenv("PATH", path);
        QCOMPARE(ReadWhenThere(record), (m_disc + "/readme.txt\nend\n").toUtf8());
        QVERIFY(dlg.isVisible());
    }

private:
    // Replaced in each init, which deletes the previous temporary directory with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_disc;
    // Each argv the hook received, in start order.
    std::vector<std::vector<std::string>> m_started;
};

// Creates the application object and runs every private slot as a test, with init and cleanup
// around each.
QTEST_MAIN(LauncherDlgTest)
#include "launcherdlg_qtest.moc"
