// The contents pane on its own: what it takes from the settings when it is
// made.
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "contents/contentsview.h"
#include "host/headlessapp.h"
#include "registry.h"

class ContentsViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("TOVRIN_USER_SETTINGS", (m_dir.path() + "/user.reg").toUtf8());
        qputenv("TOVRIN_MACHINE_SETTINGS", (m_dir.path() + "/machine.reg").toUtf8());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, m_dir.path().toUtf8());
    }

    // Preferences writes the widths; the pane of the next run must use them,
    // whatever a hand-edited file holds.
    void takesTheWidthsOfTheSettings_data() {
        QTest::addColumn<quint32>("tab");
        QTest::addColumn<quint32>("wrap");
        QTest::addColumn<int>("shownTab");
        QTest::addColumn<int>("shownWrap");
        QTest::newRow("chosen in Preferences") << 8u << 40u << 8 << 40;
        QTest::newRow("zero") << 0u << 0u << 1 << 0;
        QTest::newRow("huge") << 0x7FFFFFFFu << 0xFFFFFFFFu << 0x7FFFFFFF << -1;
    }
    void takesTheWidthsOfTheSettings() {
        QFETCH(quint32, tab);
        QFETCH(quint32, wrap);
        QFETCH(int, shownTab);
        QFETCH(int, shownWrap);
        QVERIFY(RegWriteDword(RegRoot::CurrentUser, "Contents View", "TabWidth", tab));
        QVERIFY(RegWriteDword(RegRoot::CurrentUser, "Contents View", "WordWrap", wrap));
        CContentsView pane;
        QCOMPARE(pane.GetTabWidth(), shownTab);
        QCOMPARE(pane.GetWordWrap(), shownWrap);
        // Painting text with tabs at such a width stays within bounds.
        pane.resize(300, 200);
        const std::string path = (m_dir.path() + "/tabs.txt").toStdString();
        std::ofstream(path) << "a\tb\t\tc\nline two\t!\n";
        QVERIFY(pane.LoadFile(path, false, 1000000));
        QVERIFY(!pane.grab().isNull());
    }

private:
    QTemporaryDir m_dir;
    CHeadlessApp m_app{false};
};

QTEST_MAIN(ContentsViewTest)
#include "contentsview_qtest.moc"
