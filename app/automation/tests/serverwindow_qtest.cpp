// The main window an automation client asks for: one at a time, it keeps the
// server while it is open, and closing it ends a server whose index nobody
// holds any more; closing writes no placement. It follows a build: its title
// comes back when the worker ends, and Stop is offered only while it runs.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

#include "automationapp.h"
#include "automationnames.h"
#include "automationserver.h"
#include "core/commandids.h"
#include "core/windowplacement.h"
#include "frame/mainframe.h"
#include "tovrindoc.h"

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

    void windowFollowsTheBuild() {
        CAutomationApp app;
        app.UsePrivateFolders();
        CAutomationServer server(app, QDBusConnection::sessionBus(), kOwner, 0);
        const std::string tree = m_dir.path().toStdString() + "/tree/";
        QVERIFY(QDir().mkpath(QString::fromStdString(tree)));
        std::ofstream(tree + "a.txt") << "alpha beta gamma\n";
        QVERIFY(server.ShowWindow());
        CMainFrame* frame = server.Window();
        CTovrinDoc& doc = server.Doc();
        doc.m_index.AddInclude((tree + "*").c_str());
        // As the link pass of a larger build would leave it.
        frame->SetWindowTitle("Compressing Links 0 to 5000");
        QVERIFY(doc.StartBuild());
        QTRY_VERIFY_WITH_TIMEOUT(!doc.IsWorkerRunning(), 30000);
        doc.WaitForWorker();
        // The worker's end restores the title.
        QTRY_COMPARE(frame->windowTitle(), QStringLiteral("Untitled - tovrin"));
        QVERIFY(!frame->Commands().StateOf(cmd::kIndexStop).enabled);
        app.SetBusy(true);
        QVERIFY(frame->Commands().StateOf(cmd::kIndexStop).enabled);
        QVERIFY(frame->Commands().Execute(cmd::kIndexStop));
        QVERIFY(app.IsStopRequested());
        app.SetBusy(false);
        app.SetStopRequest(false);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(ServerWindowTest)
#include "serverwindow_qtest.moc"
