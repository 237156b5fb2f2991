// The View and Edit commands over the panes of a searched index: pane
// toggles, outline switching on the same hit, stepping through files, Quick
// View with a recording launcher, Contents Search from a typed letter, Copy,
// Export and printing the list.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollBar>
#include <QtTest>
#include <filesystem>

#include "commandids.h"
#include "commandsfixture.h"
#include "contents/contentsview.h"
#include "contentssearchdlg.h"
#include "core/searchdriver.h"
#include "core/searchhistory.h"
#include "list/filelistview.h"
#include "os/launch.h"
#include "viewcommands.h"

namespace {

// Reads the file in binary mode, so line feeds and carriage returns come back byte for byte. A
// file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Qt Test calls init before each slot and cleanup after it, so every test gets its own fixture,
// window and searched index, and no test sees state left by another.
class ViewCommandsTest : public QObject {
    Q_OBJECT
private:
    // Owned here. It is rebuilt by init and destroyed by cleanup for each test.
    std::unique_ptr<CommandsFixture> m_f;
    // These accessors read the panes and the command object through the running app on every call,
    // so they stay valid after the fixture restarts its window.
    CContentsView* Pane() { return m_f->m_app->ContentsPane(); }
    CFileListView* List() { return m_f->m_app->ListPane(); }
    CViewCommands* View() { return m_f->m_app->Frame()->findChild<CViewCommands*>(); }
    // Copies the pane's current selection out of its text view, from GetSelStart up to GetSelEnd.
    // For example, a selection from 14 to 17 gives the 3 characters at 14, 15 and 16.
    std::string Selected() {
        return std::string(Pane()->GetTextView().substr(Pane()->GetSelStart(),
                                                        Pane()->GetSelEnd() - Pane()->GetSelStart()));
    }

private slots:
    void init() {
        m_f = std::make_unique<CommandsFixture>();
        m_f->Start();
        // An index of the corpus, searched for "cat": alpha.txt and Mars.txt.
        m_f->Commands().SetHandler(CommandOwner::kDocument, cmd::kSearchFind, [] {});
        // Builds the index, then waits up to 60 seconds until neither the host nor the document's
        // worker is busy. The events posted by the build are then processed before anything reads
        // the document.
        m_f->Commands().Execute(cmd::kIndexBuild);
        QTRY_VERIFY_WITH_TIMEOUT(!m_f->m_host->IsBusy() && !m_f->Doc()->IsWorkerRunning(), 60000);
        QCoreApplication::processEvents();
        // The phrase is stored on the document as well as passed to RunSearch, so the contents
        // pane and the later checks see the same search.
        m_f->Doc()->SetSearchPhrase("cat");
        m_f->m_app->SearchDriver()->RunSearch("cat", m_f->m_app->GetSearchCriteria());
        QCOMPARE(List()->List().GetCount(), 2);
        // Clears the messages gathered during set-up, so a test sees only the texts that its own
        // commands produce.
        m_f->Texts().clear();
    }
    void cleanup() {
        // The launcher is reset before Stop because Quick View's recording launcher captures a
        // vector from its test by reference. That vector would no longer exist once the test
        // returns.
        os::SetLauncherForTests({});
        m_f->Stop();
        m_f.reset();
    }

    void stepsThroughTheFiles() {
        CCommandTable& c = m_f->Commands();
        // UpdateAll refreshes the commands' enabled states before Enabled reads them. With row 0
        // of two selected, only Next File can be enabled.
        c.UpdateAll();
        List()->SelectItem(0);
        QVERIFY(m_f->Enabled(cmd::kViewNextFile));
        QVERIFY(!m_f->Enabled(cmd::kViewPreviousFile));
        const std::string first = m_f->Doc()->GetCurrentFile();
        // The status line names the file stepped to and its place.
        auto status = [this] { return m_f->m_app->Frame()->GetStatusText().toStdString(); };
        // Takes the text after the last '/'. For "/c/alpha.txt" this gives "alpha.txt". A path
        // with no '/' makes rfind give npos, and npos + 1 wraps to 0, so the whole path is used.
        auto name = [this] {
            const std::string path = m_f->Doc()->GetCurrentFile();
            return path.substr(path.rfind('/') + 1);
        };
        QVERIFY(c.Execute(cmd::kViewNextFile));
        QVERIFY(m_f->Doc()->GetCurrentFile() != first);
        // rfind(name, 0) == 0 holds only when the status text begins with the file name. The find
        // then looks for the file's place anywhere after it.
        QVERIFY2(status().rfind(name(), 0) == 0 && status().find("File 2 of 2") != std::string::npos,
                 status().c_str());
        QVERIFY(!m_f->Enabled(cmd::kViewNextFile));  // the last row
        QVERIFY(c.Execute(cmd::kViewPreviousFile));
        QCOMPARE(m_f->Doc()->GetCurrentFile(), first);
        QVERIFY2(status().rfind(name(), 0) == 0 && status().find("File 1 of 2") != std::string::npos,
                 status().c_str());
    }

    void paneTogglesChangeOnlyThePane() {
        CCommandTable& c = m_f->Commands();
        // The index's own language count is saved so that the last check can show the toggle
        // reaches only the pane.
        const DWORD indexLanguages = m_f->Doc()->m_index.m_nLanguages;
        // Starting from 0x10 shows that the command flips only the value 1. It goes 0x10 to 0x11
        // and back to 0x10, and the 0x10 part is left alone both times.
        Pane()->SetLanguageFlags(0x10);
        QVERIFY(!m_f->Commands().StateOf(cmd::kViewInternational).checked.value());
        QVERIFY(c.Execute(cmd::kViewInternational));
        QCOMPARE(Pane()->GetLanguageFlags(), DWORD(0x11));  // only the value 1 toggles
        QVERIFY(m_f->Commands().StateOf(cmd::kViewInternational).checked.value());
        QVERIFY(c.Execute(cmd::kViewInternational));
        QCOMPARE(Pane()->GetLanguageFlags(), DWORD(0x10));
        QCOMPARE(m_f->Doc()->m_index.m_nLanguages, indexLanguages);

        // DOS Text is enabled while the pane has language flags. Clearing them to 0 at the next
        // step disables it.
        QVERIFY(m_f->Enabled(cmd::kViewDosText));
        QVERIFY(c.Execute(cmd::kViewDosText));
        QVERIFY(Pane()->IsDosText());
        Pane()->SetLanguageFlags(0);
        QVERIFY(!m_f->Enabled(cmd::kViewDosText));  // no language letters: disabled

        // The test starts from whatever Hide HTML currently is, so it does not depend on the
        // pane's default. The command must flip both the pane and the command's checked state.
        const bool hide = Pane()->IsHideHtml();
        QVERIFY(c.Execute(cmd::kViewHideHtml));
        QCOMPARE(Pane()->IsHideHtml(), !hide);
        QCOMPARE(*m_f->Commands().StateOf(cmd::kViewHideHtml).checked, !hide);
    }

    void outlineSwitchKeepsTheSameHit() {
        // The order of the two hits is not fixed, so the test selects whichever row holds alpha.
        List()->SelectItem(0);
        if (m_f->Doc()->GetCurrentFile().find("alpha") == std::string::npos) List()->SelectItem(1);
        QVERIFY(m_f->Doc()->GetCurrentFile().find("alpha") != std::string::npos);
        // The second hit: "another cat line".
        QVERIFY(Pane()->FindNext("cat", false, false));
        const bool outline = Pane()->IsOutline();
        // Returns the line around the selection start. It scans back to the previous '\n' and
        // forward to the next one. For "a cat\nanother cat line\n" with the selection at 14, start
        // is 5 and end is 22, giving substr(6, 16), which is "another cat line". With no '\n'
        // before, the line starts at 0. With none after, substr stops at the end of the text.
        auto lineOf = [this] {
            const std::string_view text = Pane()->GetTextView();
            const std::size_t start = text.rfind('\n', Pane()->GetSelStart());
            const std::size_t end = text.find('\n', Pane()->GetSelStart());
            return std::string(text.substr(start == std::string_view::npos ? 0 : start + 1,
                                           end - (start == std::string_view::npos ? 0 : start + 1)));
        };
        QCOMPARE(lineOf(), std::string("another cat line"));
        // Switching Outline re-lays out the text. The selection must still be on the same "cat" of
        // the same line after switching and after switching back.
        QVERIFY(m_f->Commands().Execute(cmd::kViewOutline));
        QCOMPARE(Pane()->IsOutline(), !outline);
        QCOMPARE(Selected(), std::string("cat"));
        QCOMPARE(lineOf(), std::string("another cat line"));
        QVERIFY(m_f->Commands().Execute(cmd::kViewOutline));
        QCOMPARE(lineOf(), std::string("another cat line"));
    }

    // The keypad's + and - switch Outline from either pane, also where the
    // platform hands them to the focused pane as key presses: X11 matches
    // no keypad shortcut, so the command's keys are taken off here as it
    // does. The main keyboard's + and - do not switch it.
    void keypadPlusAndMinusSwitchOutline() {
        m_f->Commands().Action(cmd::kViewOutline)->setShortcuts({});
        bool outline = Pane()->IsOutline();
        auto press = [](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
            // The event carries "+" or "-" as its text as well as the key, so a handler that reads
            // either one sees the same key.
            QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Plus ? "+" : "-");
            QApplication::sendEvent(target, &event);
        };
        // Both panes get both keys. A keypad press must flip Outline, and the same key without
        // KeypadModifier must leave it as it is.
        for (QWidget* target : {static_cast<QWidget*>(List()), static_cast<QWidget*>(Pane())})
            for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus}) {
                press(target, key, Qt::KeypadModifier);
                outline = !outline;
                QCOMPARE(Pane()->IsOutline(), outline);
                press(target, key, Qt::NoModifier);
                QCOMPARE(Pane()->IsOutline(), outline);
            }
    }

    void quickViewRunsTheViewerWithTheFile() {
        std::vector<std::vector<std::string>> started;
        // Each launch is recorded and reported as a success (0). No process is started.
        os::SetLauncherForTests([&](const std::vector<std::string>& argv, const std::string&) {
            started.push_back(argv);
            return 0;
        });
        m_f->Commands().UpdateAll();
        QVERIFY(m_f->Enabled(cmd::kViewQuickView));
        QVERIFY(m_f->Commands().Execute(cmd::kViewQuickView));
        QCOMPARE(started.size(), std::size_t(1));
        // The viewer is started as xdg-open, with the current file as its last argument.
        QCOMPARE(started[0].front(), std::string("xdg-open"));
        QCOMPARE(started[0].back(), m_f->Doc()->GetCurrentFile());

        // Automatic Quick View: on, it views at once and each new file once,
        // the one Next File steps to too.
        QVERIFY(m_f->Commands().Execute(cmd::kViewAutoQuickView));
        // Turning Automatic Quick View on launches once at once. Next File then launches one more
        // time, for the file stepped to.
        QCOMPARE(started.size(), std::size_t(2));
        QVERIFY(*m_f->Commands().StateOf(cmd::kViewAutoQuickView).checked);
        QVERIFY(m_f->Commands().Execute(cmd::kViewNextFile));
        QCOMPARE(started.size(), std::size_t(3));
        QCOMPARE(started.back().back(), m_f->Doc()->GetCurrentFile());
        // A second execution turns it off again, and the checked state follows.
        QVERIFY(m_f->Commands().Execute(cmd::kViewAutoQuickView));
        QVERIFY(!*m_f->Commands().StateOf(cmd::kViewAutoQuickView).checked);
    }

    void contentsSearchFromATypedLetter() {
        // The typed letter must reach the contents pane, so it takes the focus first.
        Pane()->setFocus();
        // WhenModal is set up before the key press that opens the dialog, so the handler is in
        // place when the modal dialog appears.
        WhenModal([](QWidget* w) {
            auto* dlg = qobject_cast<CContentsSearchDlg*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->PhraseBox()->currentText(), QString("c"));
            dlg->PhraseBox()->setEditText("cat");
            dlg->accept();
        });
        QTest::keyClick(Pane(), Qt::Key_C);
        // Accepting "cat" selects the hit in the pane, reports it in the status line and stores
        // the phrase on the document.
        QCOMPARE(Selected(), std::string("cat"));
        QCOMPARE(m_f->m_app->Frame()->GetStatusText(), QString("cat found - press F3 for next occurrence"));
        QCOMPARE(m_f->Doc()->GetSearchPhrase(), std::string("cat"));

        WhenModal([](QWidget* w) {
            auto* dlg = qobject_cast<CContentsSearchDlg*>(w);
            dlg->PhraseBox()->setEditText("zebra");
            dlg->accept();
        });
        // An accepted phrase that is not in the file leaves a not-found message that points to F3.
        QTest::keyClick(Pane(), Qt::Key_Z);
        QCOMPARE(m_f->m_app->Frame()->GetStatusText(),
                 QString("Text not found - press F3 to continue in next file"));

        // A blank opens nothing; Cancel changes nothing.
        QVERIFY(!View()->OpenContentsSearch(' '));
        WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QVERIFY(View()->OpenContentsSearch('*'));
        QCOMPARE(m_f->Doc()->GetSearchPhrase(), std::string("zebra"));

        // Characters without a single-byte form: "cat" alone would be found
        // for "cat 日本"; nothing is searched and the user is told why.
        const std::size_t selStart = Pane()->GetSelStart(), selEnd = Pane()->GetSelEnd();
        // The selection and the saved search history are recorded first, so the checks below can
        // show that the refused phrase changed neither.
        const std::vector<std::string> history = LoadSearchHistory();
        WhenModal([](QWidget* w) {
            auto* dlg = qobject_cast<CContentsSearchDlg*>(w);
            dlg->PhraseBox()->setEditText(QString::fromUtf8("cat \u65e5\u672c"));
            dlg->accept();
        });
        // After the refusal, the status line explains it, and the selection, the document's phrase
        // and the history are all as before.
        QTest::keyClick(Pane(), Qt::Key_C);
        QCOMPARE(m_f->m_app->Frame()->GetStatusText(),
                 QString("Text not found!  The phrase has characters outside the index's character set"));
        QCOMPARE(Pane()->GetSelStart(), selStart);
        QCOMPARE(Pane()->GetSelEnd(), selEnd);
        QCOMPARE(m_f->Doc()->GetSearchPhrase(), std::string("zebra"));
        QVERIFY(LoadSearchHistory() == history);
    }

    void copyAndExportTheSelection() {
        // Copy works on the contents pane only while it is the active pane.
        m_f->Commands().SetActivePane(CommandOwner::kContentsPane);
        // An empty selection, from 0 to 0, leaves Copy disabled.
        Pane()->SetSelection(0, 0);
        m_f->Commands().UpdateAll();
        QVERIFY(!m_f->Enabled(cmd::kEditCopy));
        const std::string_view text = Pane()->GetTextView();
        // second and third are the offsets just after the first and second line feeds. The
        // selection from 0 to third therefore holds exactly two whole lines.
        const std::size_t second = text.find('\n') + 1;
        const std::size_t third = text.find('\n', second) + 1;
        Pane()->SetSelection(0, third);  // two lines with their line feeds
        QVERIFY(m_f->Commands().Execute(cmd::kEditCopy));
        const QString copied = QApplication::clipboard()->text();
        // Copy turns each line feed into "\r\n", so two lines give two pairs, and no NUL character
        // reaches the clipboard.
        QCOMPARE(copied.count("\r\n"), 2);
        QVERIFY(!copied.contains(QChar(0)));

        // The export goes into a fresh folder that is set as the index path, which is where
        // Export.txt is written.
        const std::string folder = m_f->m_root + "indexes";
        QDir().mkpath(QString::fromStdString(folder));
        m_f->m_host->SetIndexPath(folder);
        // Exporting twice leaves the copied text twice in Export.txt, so each export adds to the
        // file.
        QVERIFY(m_f->Commands().Execute(cmd::kEditExport));
        QVERIFY(m_f->Commands().Execute(cmd::kEditExport));
        QCOMPARE(QString::fromStdString(ReadAll(folder + "/Export.txt")), copied + copied);
    }

    // Select All and Copy take the whole text: a last character with no
    // line feed after it is copied too; a closing line feed stays out.
    void selectAllAndCopyTakeTheWholeText() {
        struct Case {
            const char* name;
            const char* text;
            const char* copied;
        };
        // Each case gives the file's bytes and the clipboard text expected after Select All and
        // Copy. For example, "one\ntwo\n" copies as "one\r\ntwo".
        const Case cases[] = {
            {"no closing line feed", "first line\nlast word", "first line\r\nlast word"},
            {"closing line feed", "one\ntwo\n", "one\r\ntwo"},
            {"one character", "x", "x"},
        };
        m_f->Commands().SetActivePane(CommandOwner::kContentsPane);
        for (const Case& c : cases) {
            const std::string path = m_f->m_root + "whole.txt";
            // The same file is rewritten for each case and loaded again, so each case sees only
            // its own text.
            std::ofstream(path, std::ios::binary) << c.text;
            QVERIFY2(Pane()->LoadFile(path, false, 0), c.name);
            QVERIFY2(m_f->Commands().Execute(cmd::kEditSelectAll), c.name);
            QVERIFY2(m_f->Commands().Execute(cmd::kEditCopy), c.name);
            QCOMPARE(QApplication::clipboard()->text(), QString(c.copied));
        }
    }

    void typeAheadAndHeaderDrag() {
        // All three files: "alpha", "Mars" and "moon".
        m_f->m_app->SearchDriver()->RunSearch("", m_f->m_app->GetSearchCriteria());
        CResultsList& core = List()->List();
        QVERIFY(core.GetCount() >= 3);  // the folder's record too
        // Alpha's row is found by name because the order of the rows is not fixed.
        int alpha = -1;
        for (int r = 0; r < core.GetCount(); ++r)
            if (core.GetFileName(r) == "alpha.txt") alpha = r;
        QVERIFY(alpha >= 0);
        List()->SelectItem(alpha);
        List()->setFocus();
        // The first row after alpha (wrapping) whose name begins with m or M.
        int expected = -1;
        // Visits the rows after alpha in order and wraps round, ending at alpha itself. With 4
        // rows and alpha at 3, it checks 0, 1, 2 and 3. A row with an empty name gives 0, which
        // never matches.
        for (int i = 1; i <= core.GetCount() && expected < 0; ++i) {
            const int r = (alpha + i) % core.GetCount();
            const char c = core.GetFileName(r).empty() ? 0 : core.GetFileName(r)[0];
            if (c == 'm' || c == 'M') expected = r;
        }
        // keyboardSearch must move the focus to the same row that the loop found. A letter that
        // begins no name must leave the focus there.
        List()->keyboardSearch("m");
        QCOMPARE(List()->GetFocusedItem(), expected);
        List()->keyboardSearch("q");  // begins no name: the focus stays
        QCOMPARE(List()->GetFocusedItem(), expected);

        // Dragging header 2 over header 0 moves it there; a drop on its own
        // place sorts by it exactly once.
        QHeaderView* header = List()->header();
        QWidget* port = header->viewport();
        // The middle of section s, in viewport coordinates, 5 pixels from the top.
        auto middle = [header](int s) {
            return QPoint(header->sectionViewportPosition(s) + header->sectionSize(s) / 2, 5);
        };
        // Records which column stands at display place 2, so the test can check that this column
        // is the one now at place 0.
        const int moved = core.GetDisplayColumn(2);
        // Presses on place 2 and moves over 1 to 0 with the left button held, so the header sees a
        // drag rather than a click.
        QTest::mousePress(port, Qt::LeftButton, {}, middle(2));
        QMouseEvent move(QEvent::MouseMove, middle(1), port->mapToGlobal(middle(1)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(port, &move);
        QMouseEvent move2(QEvent::MouseMove, middle(0), port->mapToGlobal(middle(0)), Qt::NoButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(port, &move2);
        // The mark points at the left edge of the item the column lands on.
        QWidget* mark = port->findChild<QWidget*>(QStringLiteral("HeaderDropMark"));
        QVERIFY(mark && mark->isVisible());
        // The mark is centred on the left edge of section 0 and reaches the viewport's last row.
        QCOMPARE(mark->geometry().center().x(), header->sectionViewportPosition(0));
        QCOMPARE(mark->geometry().bottom(), port->height() - 1);
        QTest::mouseRelease(port, Qt::LeftButton, {}, middle(0));
        // After the drop, the column from place 2 stands at place 0, and the mark is hidden.
        QCOMPARE(core.GetDisplayColumn(0), moved);
        QVERIFY(!mark->isVisible());

        // The first sort key and its direction are saved so the test can tell a single sort from
        // two.
        const int key = core.GetSortKey(0);
        const bool descending = core.IsSortDescending(0);
        // A 3-pixel move between the press and the release makes this a drop on the column's own
        // place.
        QTest::mousePress(port, Qt::LeftButton, {}, middle(1));
        QMouseEvent drag(QEvent::MouseMove, middle(1) + QPoint(3, 0), port->mapToGlobal(middle(1)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(port, &drag);
        QTest::mouseRelease(port, Qt::LeftButton, {}, middle(1));
        const int column1 = core.GetDisplayColumn(1);
        QCOMPARE(core.GetSortKey(0), column1);
        // Sorted once: a second sort on the same first key would reverse it.
        if (key == column1) QCOMPARE(core.IsSortDescending(0), !descending);
        else QVERIFY(!core.IsSortDescending(0));
    }

    // With the list scrolled sideways the header's items stand one offset
    // to the left: the mark and the drop follow the pointer, not the content.
    void headerDragFollowsTheScrolledHeader() {
        m_f->m_app->SearchDriver()->RunSearch("", m_f->m_app->GetSearchCriteria());
        CResultsList& core = List()->List();
        QHeaderView* header = List()->header();
        QWidget* port = header->viewport();
        QVERIFY(header->count() >= 4);
        // Every section is 250 wide, and the scroll bar is at 200, so the header's offset is 200.
        // With the sections in their logical order, section 3 starts at 3 * 250 - 200 = 550, and
        // its middle is at 675.
        for (int s = 0; s < header->count(); ++s) header->resizeSection(s, 250);
        QCoreApplication::processEvents();
        List()->horizontalScrollBar()->setValue(200);
        QCOMPARE(header->offset(), 200);
        auto middle = [header](int s) {
            return QPoint(header->sectionViewportPosition(s) + header->sectionSize(s) / 2, 5);
        };
        // The press must land inside the viewport. Otherwise the drag would not start on section
        // 3.
        QVERIFY(middle(3).x() < port->width());
        const int moved = core.GetDisplayColumn(3);
        QTest::mousePress(port, Qt::LeftButton, {}, middle(3));
        // The drag moves from section 3 to section 2 with the button held.
        for (const int s : {3, 2}) {
            QMouseEvent move(QEvent::MouseMove, middle(s), port->mapToGlobal(middle(s)),
                             Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(port, &move);
        }
        QWidget* mark = port->findChild<QWidget*>(QStringLiteral("HeaderDropMark"));
        QVERIFY(mark && mark->isVisible());
        // sectionViewportPosition already takes off the offset, so the mark must stand at section
        // 2's shown left edge, not at the content's.
        QCOMPARE(mark->geometry().center().x(), header->sectionViewportPosition(2));
        QTest::mouseRelease(port, Qt::LeftButton, {}, middle(2));
        QCOMPARE(core.GetDisplayColumn(2), moved);
    }

    // Each printed cell reads as the list shows it: a name that is not
    // UTF-8 leaves the accents of the folder beside it as they are.
    void printsTheNamesAsTheListShowsThem() {
        // The folder's name holds UTF-8 characters, and the file in it has a name that is not
        // UTF-8. The file contains "cat", so the search finds it.
        const std::string folder = m_f->m_corpus + "R\xc3\xa9sum\xc3\xa9/";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "odd\xff cat.txt", std::ios::binary) << "a cat\n";
        // The index is rebuilt so that it includes the new file, and the test waits for the build
        // as init does.
        m_f->Commands().Execute(cmd::kIndexBuild);
        QTRY_VERIFY_WITH_TIMEOUT(!m_f->m_host->IsBusy() && !m_f->Doc()->IsWorkerRunning(), 60000);
        QCoreApplication::processEvents();
        m_f->m_app->SearchDriver()->RunSearch("cat", m_f->m_app->GetSearchCriteria());
        // There must be one printed row for each listed record. Each row must equal the model's
        // cells joined by tabs, and exactly one of them must show the folder's name.
        const CPrintedList printed = View()->ListToPrint();
        QCOMPARE(printed.rows.size(), List()->List().GetCount());
        const QAbstractItemModel* model = List()->model();
        int found = 0;
        for (int row = 0; row < printed.rows.size(); ++row) {
            QStringList shown;
            for (int s = 0; s < model->columnCount(); ++s) shown << model->index(row, s).data().toString();
            QCOMPARE(printed.rows[row], shown.join('\t'));
            if (printed.rows[row].contains(QString::fromUtf8("/R\u00e9sum\u00e9/"))) ++found;
        }
        QCOMPARE(found, 1);
    }

    void printsTheList() {
        const QString pdf = QString::fromStdString(m_f->m_root + "list.pdf");
        // A high-resolution printer writing to a PDF file needs no print dialog and no device. The
        // file's size shows that something was written.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QCOMPARE(View()->PrintList(printer), 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
    }
};

// Creates the application object and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(ViewCommandsTest)
#include "viewcommands_qtest.moc"
