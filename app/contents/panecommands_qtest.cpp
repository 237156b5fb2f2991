// The contents pane in the main window on a small index: what the window
// shows after each command that reloads the pane, the status line after a
// read, and a search phrase with characters the index cannot hold.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QScreen>

#include "contents/contentsview.h"
#include "core/commandids.h"
#include "dialogs/commandsfixture.h"
#include "list/filelistview.h"
#include "search/searchdialog.h"
#include "startup/mainwindowfixture.h"

namespace {

// How many pixels of the pane, as the window shows it on the screen, are
// darker than its background: the text drawn there.
int InkOnScreen(CContentsView* pane) {
    QWidget* window = pane->window();
    const QRect area(pane->viewport()->mapTo(window, QPoint(0, 0)), pane->viewport()->size());
    const QImage shown = window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(),
                                                      area.height()).toImage();
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < 3 * 255 - 150) ++ink;
        }
    return ink;
}

}  // namespace

class PaneCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_f = std::make_unique<MainWindowFixture>();
        m_f->Start();
        m_f->BuildIndex();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->m_app->Frame()));
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
    }
    void cleanup() {
        m_f->Stop();
        m_f.reset();
    }

    // Every command that reads the file again leaves its text on show,
    // without a resize, and the status line no longer offers to stop.
    void reloadsLeaveThePanePainted() {
        CContentsView* pane = m_f->m_app->ContentsPane();
        CCommandTable& commands = m_f->m_app->Frame()->Commands();
        struct Step {
            const char* name;
            unsigned command;
            bool dialog;
        };
        const Step steps[] = {
            {"Next File", cmd::kViewNextFile, false},
            {"Previous File", cmd::kViewPreviousFile, false},
            {"Hide HTML Tags", cmd::kViewHideHtml, false},
            {"All International Characters", cmd::kViewInternational, false},
            {"DOS Style Text Files", cmd::kViewDosText, false},
            {"Preferences OK", cmd::kFilePreferences, true},
        };
        for (const Step& s : steps) {
            QTRY_VERIFY(InkOnScreen(pane) > 0);
            if (s.dialog) WhenModal([](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
            QVERIFY2(commands.Execute(s.command), s.name);
            QVERIFY2(pane->GetTextLength() > 0, s.name);
            // Without a paint requested the pane stays blank however long.
            QTRY_VERIFY2(InkOnScreen(pane) > 0, s.name);
            const QString status = m_f->m_app->Frame()->GetStatusText();
            QVERIFY2(!status.contains("click to stop"), qPrintable(QString("%1: %2").arg(s.name, status)));
        }
    }

    // A phrase of which some characters have no single-byte form finds
    // nothing (the rest of it would find what was not asked) and says so.
    void aPhraseWithCharactersOutsideTheSetFindsNothing() {
        WhenModal([](QWidget* d) {
            auto* dialog = qobject_cast<CSearchDlg*>(d);
            QVERIFY(dialog);
            dialog->PhraseBox()->setEditText(QString::fromUtf8("cat \u65e5\u672c"));
            dialog->accept();
        });
        QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kSearchFind));
        QCOMPARE(m_f->m_app->ListPane()->List().GetCount(), 0);
        const QString status = m_f->m_app->Frame()->GetStatusText();
        QVERIFY2(status.contains("No files found!"), qPrintable(status));
    }

private:
    std::unique_ptr<MainWindowFixture> m_f;
};

QTEST_MAIN(PaneCommandsTest)
#include "panecommands_qtest.moc"
