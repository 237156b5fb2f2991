// The contents pane in the main window on a small index: what the window
// shows after each command that reloads the pane, the status line after a
// read, a search phrase with characters the index cannot hold, and where
// Contents Search goes on in outline mode.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QScreen>

#include "contents/contentsview.h"
#include "core/commandids.h"
#include "dialogs/commandsfixture.h"
#include "dialogs/contentssearchdlg.h"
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

    // In outline mode Contents Search goes on from the selection as it does
    // on the whole text: forward to the next hit, backward to the one
    // before; a phrase of other lines searches its outline from its start
    // (backward: from its end).
    void contentsSearchInOutlineGoesOnFromTheSelection() {
        CContentsView* pane = m_f->m_app->ContentsPane();
        if (!pane->IsOutline()) QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kViewOutline));
        QVERIFY(m_f->m_app->Document()->GetCurrentFile().find("alpha.txt") != std::string::npos);
        const std::string outline = "the cat sat here\nanother cat line\n";
        QCOMPARE(std::string(pane->GetTextView()), outline);
        const std::size_t first = outline.find("cat"), second = outline.find("cat", first + 1);
        QCOMPARE(pane->GetSelStart(), first);
        auto search = [pane](const char* phrase, bool reverse) {
            WhenModal([phrase, reverse](QWidget* w) {
                auto* dialog = qobject_cast<CContentsSearchDlg*>(w);
                QVERIFY(dialog);
                dialog->PhraseBox()->setEditText(phrase);
                dialog->ReverseBox()->setChecked(reverse);
                dialog->accept();
            });
            pane->setFocus();
            QTest::keyClick(pane, Qt::Key(QChar(phrase[0]).toUpper().unicode()));
        };
        struct Step {
            const char* phrase;
            bool reverse;
            std::string text;  // the outline searched
            std::size_t selected;
        };
        const Step steps[] = {
            {"cat", false, outline, second},
            {"cat", true, outline, first},
            {"another", true, "another cat line\n", 0},
            {"cat", true, outline, second},
        };
        for (const Step& s : steps) {
            search(s.phrase, s.reverse);
            const QString what = QString("%1%2").arg(s.phrase, s.reverse ? " backward" : "");
            QCOMPARE(std::string(pane->GetTextView()), s.text);
            QVERIFY2(pane->GetSelStart() == s.selected, qPrintable(what));
            QVERIFY2(pane->GetSelEnd() == s.selected + std::strlen(s.phrase), qPrintable(what));
            QCOMPARE(m_f->m_app->Frame()->GetStatusText(),
                     QString("%1 found - press F3 for next occurrence").arg(s.phrase));
        }
        // Quick Find makes a word the phrase, and a cancelled Search dialog
        // leaves the outline of the one before on show.
        m_f->m_app->Document()->SetSearchPhrase("first");
        search("first", false);
        QCOMPARE(std::string(pane->GetTextView()), std::string("first line\n"));
        QCOMPARE(pane->GetSelStart(), std::size_t(0));
        QCOMPARE(pane->GetSelEnd(), std::size_t(5));
    }

private:
    std::unique_ptr<MainWindowFixture> m_f;
};

QTEST_MAIN(PaneCommandsTest)
#include "panecommands_qtest.moc"
