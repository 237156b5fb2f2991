// The main window an automation client asks for: one at a time, it keeps the
// server while it is open, and closing it ends a server whose index nobody
// holds any more; closing writes no placement.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QtTest>

#include "automationapp.h"
#include "automationnames.h"
#include "automationserver.h"
#include "core/windowplacement.h"
#include "frame/mainframe.h"

namespace {

const QString kOwner = QStringLiteral(":1.4242");

}  // namespace

class ServerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QString root = m_dir.path();
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(var, (root + "/" + var).toUtf8());
        qputenv("TOVRIN_USER_SETTINGS", (root + "/user.reg").toUtf8());
        qputenv("TOVRIN_MACHINE_SETTINGS", (root + "/machine.reg").toUtf8());
    }

    void windowKeepsTheServer_data() {
        QTest::addColumn<QStringList>("steps");
        // Per step: what ShowWindow answered (T/F, - for other steps), then
        // whether the server is ending (1) or not (0).
        QTest::addColumn<QString>("expected");
        QTest::newRow("release without a window") << QStringList{"release"} << "-1";
        QTest::newRow("release, then close") << QStringList{"show", "release", "close"}
                                             << "T0 -0 -1";
        QTest::newRow("owner leaves, then close") << QStringList{"show", "owner gone", "close"}
                                                  << "T0 -0 -1";
        QTest::newRow("one window at a time, again after close")
            << QStringList{"show", "show", "close", "show", "close", "release"}
            << "T0 F0 -0 T0 -0 -1";
    }

    void windowKeepsTheServer() {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        CAutomationApp app;
        CAutomationServer server(app, QDBusConnection::sessionBus(), kOwner, 0);
        QStringList got;
        for (const QString& step : steps) {
            QString shown = QStringLiteral("-");
            if (step == "show") {
                shown = server.ShowWindow() ? "T" : "F";
                QVERIFY(server.Window() && server.Window()->isVisible());
                QCOMPARE(server.Window()->windowTitle(), QStringLiteral("Untitled - tovrin"));
            } else if (step == "release") {
                server.Release(QDBusObjectPath(automation::kFileIndexPath));
            } else if (step == "owner gone") {
                QVERIFY(QMetaObject::invokeMethod(&server, "OnOwnerGone", Q_ARG(QString, kOwner)));
            } else if (step == "close") {
                CMainFrame* frame = server.Window();
                QVERIFY(frame && frame->close());
                QVERIFY(!frame->isVisible() && !server.Window() && !app.GetMainFrame());
            }
            got << shown + (server.IsEnding() ? "1" : "0");
        }
        QCOMPARE(got.join(' '), expected);
        QVERIFY(!WindowPlacement::Load());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(ServerWindowTest)
#include "serverwindow_qtest.moc"
