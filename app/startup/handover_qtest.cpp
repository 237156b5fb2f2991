// The single running copy and the program's exit statuses, with the real
// program started beside this process on the test's own session bus.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusPendingCall>
#include <QDialog>
#include <QProcess>

#include "core/commandline.h"
#include "mainwindowfixture.h"
#include "startup/singleinstance.h"

// A running copy on a bus of the test's own that takes a hand-over and never
// answers it, as one whose dialog stays open.
class SilentCopy : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.saltfen.Tovrin.Instance")
public slots:
    void HandOver(const QList<QByteArray>&, const QByteArray&) {
        setDelayedReply(true);
        m_bCalled = true;
    }

public:
    bool m_bCalled = false;
};

class HandOverTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_f = MainWindowFixture::Started();
        // A second index: the same files under another name.
        QDir().mkpath(m_f->m_dir.path() + "/sub");
        m_f->CopyIndex(m_f->m_dir.path() + "/sub/other.Tov");
        m_f->StubDesktopTools();
    }
    void cleanup() {
        m_f->Stop();
        m_f.reset();
    }

    void aStartFromAnotherFolderHandsOverItsOwnArguments() {
        CSingleInstance instance;
        QCOMPARE(instance.ClaimName(), CSingleInstance::Claim::kFirst);
        std::vector<std::vector<std::string>> received;
        instance.SetProcessor([&](const std::vector<std::string>& args, const std::string& cwd) {
            received.push_back(args);
            m_f->m_app->ProcessCommandLine(ParseCommandLine(args, cwd));
        });
        // Two starts at once: each call carries its own line.
        QProcess first, second;
        first.setWorkingDirectory(m_f->m_dir.path() + "/sub");
        second.setWorkingDirectory(m_f->m_dir.path());
        first.start(TOVRIN_PROGRAM, {"other.Tov", "-s", "cat"});
        second.start(TOVRIN_PROGRAM, {"-s", "corpus.Tov", "dog"});
        QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning &&
                                     second.state() == QProcess::NotRunning,
                                 60000);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(received.size(), std::size_t(2));
        QVERIFY(received[0] != received[1]);
        // The relative path was resolved against the caller's folder.
        const std::string last = received.back()[0] == "other.Tov"
                                     ? m_f->m_dir.path().toStdString() + "/sub/other.Tov"
                                     : m_f->m_index;
        QCOMPARE(QString::fromStdString(m_f->m_app->Document()->GetPathName()),
                 QString::fromStdString(last));
    }

    void aSecondCopyHandsNothingOver() {
        CSingleInstance instance;
        QCOMPARE(instance.ClaimName(), CSingleInstance::Claim::kFirst);
        int handed = 0;
        instance.SetProcessor([&](const auto&, const auto&) { ++handed; });
        QProcess copy;
        copy.setWorkingDirectory(m_f->m_dir.path() + "/sub");
        copy.start(TOVRIN_PROGRAM, {"-2", "-c", "other.Tov"});
        QTRY_VERIFY_WITH_TIMEOUT(copy.state() == QProcess::NotRunning, 60000);
        QCOMPARE(copy.exitCode(), 0);
        QCOMPARE(handed, 0);
        const QString count = qEnvironmentVariable("XDG_DATA_HOME") + "/tovrin/indexes/tovCount.txt";
        QVERIFY2(QFile::exists(count), qPrintable(count));
    }

    // A start with -b, -u or -c beside a running copy runs on its own: its
    // own exit status, nothing handed over, the user's window left alone.
    void unattendedStartsBesideARunningCopyRunOnTheirOwn() {
        CSingleInstance instance;
        QCOMPARE(instance.ClaimName(), CSingleInstance::Claim::kFirst);
        int handed = 0;
        instance.SetProcessor([&](const auto&, const auto&) { ++handed; });
        const QString index = m_f->m_dir.path() + "/sub/other.Tov";
        struct Case {
            const char* name;
            QStringList args;
            int status;
        };
        const Case cases[] = {
            {"update", {"-u", index}, 0},
            {"build of a missing index", {"-b", index + ".missing"}, 1},
            {"word count", {"-c", index}, 0},
        };
        for (const Case& c : cases) {
            QProcess run;
            run.start(TOVRIN_PROGRAM, c.args);
            QVERIFY2(run.waitForStarted(), c.name);
            QTRY_VERIFY_WITH_TIMEOUT(run.state() == QProcess::NotRunning, 60000);
            QVERIFY2(run.exitCode() == c.status,
                     qPrintable(QString("%1: %2 %3").arg(c.name).arg(run.exitCode()).arg(
                         QString::fromLocal8Bit(run.readAllStandardError()))));
        }
        QCOMPARE(handed, 0);
        QVERIFY(!m_f->m_host->IsCommandLineMode());
    }

    // The caller is answered once the line is taken, not when the dialog
    // its processing opened is closed.
    void aHandOverIsAnsweredBeforeTheDialogsItOpens() {
        CSingleInstance instance;
        QCOMPARE(instance.ClaimName(), CSingleInstance::Claim::kFirst);
        QProcess second;
        bool endedWhileOpen = false;
        instance.SetProcessor([&](const auto&, const auto&) {
            QDialog dialog;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (second.state() == QProcess::NotRunning) {
                    endedWhileOpen = true;
                    dialog.reject();
                }
            });
            poll.start(50);
            QTimer::singleShot(30000, &dialog, &QDialog::reject);
            dialog.exec();
        });
        second.start(TOVRIN_PROGRAM, {m_f->m_dir.path() + "/sub/other.Tov"});
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(endedWhileOpen, 60000);
        QCOMPARE(second.exitCode(), 0);
    }

    // Arguments no command line could carry are refused at once with a
    // message, and nothing of them is processed.
    void aHandOverTooLongForACommandLineIsRefused() {
        CSingleInstance instance;
        QCOMPARE(instance.ClaimName(), CSingleInstance::Claim::kFirst);
        int handed = 0;
        instance.SetProcessor([&](const auto&, const auto&) { ++handed; });
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
        struct Case {
            const char* name;
            QList<QByteArray> argv;
            bool refused;
        };
        const QByteArray path = "/" + QByteArray(CSingleInstance::kMaxArgument, 'a') + ".Tov";
        const Case cases[] = {
            {"an argument of 128 KiB", {path}, true},
            {"2.5 MB in many arguments", QList<QByteArray>(25, QByteArray(100000, 'b')), true},
            {"an argument just short enough", {QByteArray(CSingleInstance::kMaxArgument - 1, 'c')}, false},
        };
        for (const Case& c : cases) {
            QDBusMessage call = QDBusMessage::createMethodCall(CSingleInstance::kService, CSingleInstance::kPath,
                                                               CSingleInstance::kService, "HandOver");
            call << QVariant::fromValue(c.argv) << QByteArray("/");
            QDBusPendingCall pending = client.asyncCall(call, 60000);
            QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 60000);
            QCOMPARE(pending.isError(), c.refused);
            if (c.refused) {
                QCOMPARE(pending.error().type(), QDBusError::InvalidArgs);
                QVERIFY2(pending.error().message().contains("longer than a command line can carry"),
                         qPrintable(pending.error().message()));
            }
        }
        QCOMPARE(handed, 1);
        QDBusConnection::disconnectFromBus("client");
    }

    // A start waiting for the running copy's answer ends, saying why, when
    // the session bus goes away meanwhile; it waited for ever.
    void aHandOverEndsWhenTheBusGoesAway() {
        QProcess daemon;
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        QVERIFY(daemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        CSingleInstance registersTheTypes;
        SilentCopy copy;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address, "bus-gone");
            QVERIFY(bus.isConnected());
            QVERIFY(bus.registerObject(CSingleInstance::kPath, &copy, QDBusConnection::ExportAllSlots));
            QVERIFY(bus.registerService(CSingleInstance::kService));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(TOVRIN_PROGRAM, {m_f->m_dir.path() + "/sub/other.Tov"});
        QTRY_VERIFY_WITH_TIMEOUT(copy.m_bCalled, 60000);
        daemon.kill();
        daemon.waitForFinished();
        const bool ended = second.waitForFinished(20000);
        if (!ended) second.kill();
        QDBusConnection::disconnectFromBus("bus-gone");
        QVERIFY2(ended, "the start still waits");
        QCOMPARE(second.exitCode(), 1);
        const QString error = QString::fromLocal8Bit(second.readAllStandardError());
        QVERIFY2(error.contains("The session bus went away before the running copy took the command line."),
                 qPrintable(error));
    }

    void unattendedRunsEndWithTheirStatusWithAndWithoutADisplay() {
        struct Case {
            const char* name;
            QStringList args;
            bool display;
            int status;
        };
        // This process holds its own index; the copy is free to update.
        const QString index = m_f->m_dir.path() + "/sub/other.Tov";
        const Case cases[] = {
            {"update", {"-2", "-u", index}, true, 0},
            {"update without a display", {"-2", "-u", index}, false, 0},
            {"build of a missing index", {"-2", "-b", index + ".missing"}, true, 1},
            {"build of a missing index without a display", {"-2", "-b", index + ".missing"}, false, 1},
            {"interactive without a display", {"-2", index}, false, 1},
        };
        for (const Case& c : cases) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            if (!c.display) env.remove("QT_QPA_PLATFORM");
            QProcess run;
            run.setProcessEnvironment(env);
            run.start(TOVRIN_PROGRAM, c.args);
            QVERIFY2(run.waitForFinished(60000), c.name);
            QVERIFY2(run.exitStatus() == QProcess::NormalExit, c.name);
            QVERIFY2(run.exitCode() == c.status,
                     qPrintable(QString("%1: %2 %3").arg(c.name).arg(run.exitCode()).arg(
                         QString::fromLocal8Bit(run.readAllStandardError()))));
        }
    }

    // Two unattended runs of one index started at once (two updates, or an
    // update and a build), round after round: they never both fail, and a
    // run that does not save says which run is in its way.
    void twoUnattendedRunsOfOneIndexNeverCancelEachOther() {
        const QString index = m_f->m_dir.path() + "/sub/other.Tov";
        for (int round = 0; round < 20; ++round) {
            QProcess first, second;
            first.start(TOVRIN_PROGRAM, {"-2", "-u", index});
            second.start(TOVRIN_PROGRAM, {"-2", round % 2 ? "-b" : "-u", index});
            QVERIFY(first.waitForFinished(60000));
            QVERIFY(second.waitForFinished(60000));
            int saved = 0;
            for (QProcess* run : {&first, &second}) {
                QCOMPARE(run->exitStatus(), QProcess::NormalExit);
                if (run->exitCode() == 0) {
                    ++saved;
                    continue;
                }
                // The winner is named while it runs (IndexJobLockTest holds it
                // there); one that ended before the refused run looked for it
                // can no longer be named.
                const QString error = QString::fromLocal8Bit(run->readAllStandardError());
                QVERIFY2(error.contains(" is being built, updated or saved by another run (process ") ||
                             error.contains(" is being built, updated or saved by another program."),
                         qPrintable(error));
            }
            QVERIFY2(saved >= 1, qPrintable(QString("round %1").arg(round)));
        }
    }

private:
    std::unique_ptr<MainWindowFixture> m_f;
};

QTEST_MAIN(HandOverTest)
#include "handover_qtest.moc"
