// The main window's place under a real window manager (run by
// under_window_manager.sh on a private X display with openbox): where it is
// closed, its frame comes back, restart after restart, and a window closed
// maximised or minimised comes back in its normal place and size, and one
// taller than the screen is framed on it. The
// offscreen platform has no frames, so only this shows the creep of a window
// restored by its frame's corner.
#include <QApplication>
#include <QDialog>
#include <QScreen>

#include "core/commandline.h"
#include "core/windowplacement.h"
#include "mainwindowfixture.h"
#include "whenmodal.h"

namespace {

// Waits until the window manager has framed the window and left it still
// (generously: a loaded machine is slow).
bool Settled(QWidget* window, int waitMs = 30000) {
    if (!QTest::qWaitForWindowExposed(window, waitMs)) return false;
    QElapsedTimer timer;
    timer.start();
    QRect last;
    int still = 0;
    while (timer.elapsed() < waitMs) {
        QTest::qWait(100);
        const QRect now = window->frameGeometry();
        const bool framed = now != window->geometry();
        still = framed && now == last ? still + 1 : 0;
        last = now;
        if (still >= 3) return true;
    }
    return false;
}

QString Text(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    // The window manager starts beside this program: wait until it frames
    // windows before anything is measured. A window shown before it ran is
    // not framed in Qt's eyes, so the probe is shown afresh until it is.
    void initTestCase() {
        QElapsedTimer timer;
        timer.start();
        bool framed = false;
        while (!framed && timer.elapsed() < 60000) {
            QWidget probe;
            probe.resize(200, 100);
            probe.show();
            framed = Settled(&probe, 3000);
        }
        QVERIFY2(framed, "no window manager frames the windows");
    }
    void init() { m_f = std::make_unique<MainWindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void theFrameComesBackWhereItWasClosed() {
        QVERIFY2(QGuiApplication::platformName() == "xcb", qPrintable(QGuiApplication::platformName()));
        m_f->Start();
        CMainFrame* frame = m_f->m_app->Frame();
        QVERIFY(Settled(frame));
        frame->setGeometry(QRect(140, 120, 720, 480));
        QVERIFY(Settled(frame));
        const QRect firstFrame = frame->frameGeometry();
        const QRect firstClient = frame->geometry();
        QCOMPARE(firstClient.size(), QSize(720, 480));
        m_f->Stop();
        for (int restart = 1; restart <= 3; ++restart) {
            m_f->Start();
            frame = m_f->m_app->Frame();
            QVERIFY(Settled(frame));
            QVERIFY2(frame->frameGeometry() == firstFrame,
                     qPrintable(QString("restart %1: frame at %2, closed at %3")
                                    .arg(restart)
                                    .arg(Text(frame->frameGeometry()), Text(firstFrame))));
            QCOMPARE(frame->geometry(), firstClient);
            m_f->Stop();
        }
    }

    // A first start has no place saved: the new index's Index Properties
    // opens at once, over the middle of the window, not where the window
    // would be before the window manager placed it.
    void aFirstStartsPropertiesOpenOverTheWindow() {
        m_f->Start();
        CMainFrame* frame = m_f->m_app->Frame();
        QRect dialog;
        WhenModal<QDialog>([&](QDialog* d) {
            if (Settled(d)) dialog = d->frameGeometry();
            d->reject();
        });
        QVERIFY(m_f->m_app->ProcessCommandLine(ParseCommandLine({}, "/")));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isValid(), 60000);
        QVERIFY(Settled(frame));
        const QPoint off = dialog.center() - frame->frameGeometry().center();
        // As Qt centres a dialog over a window it knows the place of.
        QVERIFY2(off.manhattanLength() < 60,
                 qPrintable(QString("dialog at %1, window at %2")
                                .arg(Text(dialog), Text(frame->frameGeometry()))));
        m_f->Stop();
    }

    // A dialog opened as soon as the window shows stands where one opened
    // later does. Before the window manager framed the window, the toolkit
    // guesses the frame and places the dialog 10 px left of and 40 px above
    // where it belongs.
    void aDialogOpenedAtOnceStandsWhereALaterOneDoes() {
        m_f->Start();
        CMainFrame* frame = m_f->m_app->Frame();
        auto openDialog = [frame] {
            QRect where;
            QDialog dialog(frame);
            dialog.resize(300, 200);
            WhenModal<QDialog>([&where](QDialog* d) {
                if (Settled(d)) where = d->frameGeometry();
                d->reject();
            });
            dialog.exec();
            return where;
        };
        const QRect first = openDialog();
        QVERIFY(Settled(frame));
        const QRect later = openDialog();
        QVERIFY(first.isValid() && later.isValid());
        QVERIFY2((first.topLeft() - later.topLeft()).manhattanLength() <= 2,
                 qPrintable(QString("first at %1, later at %2").arg(Text(first), Text(later))));
        m_f->Stop();
    }

    // A window placed as on a taller screen (or a first start's window on a
    // small one) comes up with its whole frame on the screen: its title bar
    // stood above the screen's top, out of reach, or its bottom below it.
    void aWindowTallerThanTheScreenIsFramedOnIt() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        for (const int top : {area.top(), area.top() + 200}) {
            WindowPlacement placement;
            placement.left = area.left() + 100;
            placement.top = top;
            placement.right = placement.left + 700;
            placement.bottom = top + area.height() + 100;
            QVERIFY(placement.Save());
            m_f->Start();
            CMainFrame* frame = m_f->m_app->Frame();
            QVERIFY(Settled(frame));
            QVERIFY2(area.contains(frame->frameGeometry()),
                     qPrintable(QString("placed at top %1: frame at %2, screen %3")
                                    .arg(top)
                                    .arg(Text(frame->frameGeometry()), Text(area))));
            QCOMPARE(frame->geometry().width(), 700);
            m_f->Stop();
        }
    }

    void closedMaximisedOrMinimisedComesBackNormal() {
        m_f->Start();
        CMainFrame* frame = m_f->m_app->Frame();
        QVERIFY(Settled(frame));
        frame->setGeometry(QRect(200, 150, 640, 420));
        QVERIFY(Settled(frame));
        const QRect normal = frame->geometry();
        m_f->Stop();
        for (const char* how : {"maximised", "minimised"}) {
            m_f->Start();
            frame = m_f->m_app->Frame();
            QVERIFY(Settled(frame));
            QCOMPARE(frame->geometry(), normal);
            if (QByteArray(how) == "maximised") {
                frame->showMaximized();
                QTRY_VERIFY_WITH_TIMEOUT(frame->isMaximized() && frame->geometry().width() > normal.width(), 10000);
            } else {
                frame->showMinimized();
                QTRY_VERIFY_WITH_TIMEOUT(frame->isMinimized(), 10000);
            }
            QTest::qWait(300);
            m_f->Stop();
            m_f->Start();
            frame = m_f->m_app->Frame();
            QVERIFY(Settled(frame));
            QVERIFY2(!frame->isMaximized() && !frame->isMinimized(), how);
            QVERIFY2(frame->geometry() == normal,
                     qPrintable(QString("closed %1: back at %2, normal %3").arg(how, Text(frame->geometry()), Text(normal))));
            m_f->Stop();
        }
    }

private:
    std::unique_ptr<MainWindowFixture> m_f;
};

QTEST_MAIN(PlacementTest)
#include "placement_wm_qtest.moc"
