// The results list in the main window on a small index: what a sort, a
// column toggle and a build do to the rows, the selection and the widths,
// which list commands a selection enables, and the menu of a right click.
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "contents/contentsview.h"
#include "core/commandids.h"
#include "core/searchdriver.h"
#include "dialogs/commandsfixture.h"
#include "fontmapping.h"
#include "list/filelistview.h"
#include "os/launch.h"
#include "registry.h"
#include "search/searchdialog.h"
#include "startup/mainwindowfixture.h"

namespace {

std::string Rows(CFileListView* list) {
    std::string out;
    for (int r = 0; r < list->List().GetCount(); ++r)
        out += (r ? " " : "") + list->List().GetFileName(r);
    return out;
}

std::string Selected(CFileListView* list) {
    std::string out;
    for (int r : list->SelectedRows()) out += (out.empty() ? "" : " ") + list->List().GetFileName(r);
    return out;
}

std::string Focused(CFileListView* list) {
    const int row = list->GetFocusedItem();
    return row < 0 ? "(none)" : list->List().GetFileName(row);
}

int RowOf(CFileListView* list, const std::string& name) {
    for (int r = 0; r < list->List().GetCount(); ++r)
        if (list->List().GetFileName(r) == name) return r;
    return -1;
}

// A click on the header of display position s, as the user makes it.
void ClickHeader(CFileListView* list, int s) {
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(s) + header->sectionSize(s) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Closes each menu that pops up while it watches, noting the last one's
// name and place.
struct MenuCloser {
    QString shown;
    QRect placed;
    QTimer poll;
    MenuCloser() {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = menu->objectName();
                placed = menu->geometry();
                menu->close();
            }
        });
        poll.start();
    }
};

}  // namespace

class FileListViewTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_f = std::make_unique<MainWindowFixture>();
        m_f->Start();
        m_f->BuildIndex();
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        m_list = m_f->m_app->ListPane();
        QCOMPARE(Rows(m_list), std::string("alpha.txt beta.txt gamma.htm"));
    }
    void cleanup() {
        m_f->Stop();
        m_f.reset();
    }

    // A sort by any column moves the entries, and the selected and focused
    // ones stay selected and focused; so does hiding and showing a column.
    // The file on show is not loaded again.
    void sortsAndTogglesKeepTheSelectedAndFocusedEntries() {
        SelectBetaAndGamma();
        CContentsView* pane = m_f->m_app->ContentsPane();
        const std::size_t hit = pane->GetSelStart();
        QSignalSpy focus(m_list, &CFileListView::focusedRowChanged);
        for (int pass = 0; pass < 2; ++pass)
            for (int s = 0; s < m_list->List().GetShownColumnCount(); ++s) {
                ClickHeader(m_list, s);
                const QString what = QString("sort by position %1, pass %2").arg(s).arg(pass);
                QVERIFY2(Selected(m_list) == Sorted(m_list, {"beta.txt", "gamma.htm"}), qPrintable(what));
                QVERIFY2(Focused(m_list) == "gamma.htm", qPrintable(what));
                // The status line follows the shown file to its new row.
                const QString place = QString("File %1 of 3").arg(RowOf(m_list, "gamma.htm") + 1);
                const QString status = m_f->m_app->Frame()->GetStatusText();
                QVERIFY2(status.startsWith("gamma.htm") && status.endsWith(place),
                         qPrintable(what + ": " + status));
            }
        for (int column = 0; column < CResultsList::kColumns; ++column)
            for (int i = 0; i < 2; ++i) {
                QVERIFY(m_f->m_app->Frame()->Commands().Execute(CResultsList::Info(column).command));
                const QString what = QString("toggle of column %1").arg(column);
                QVERIFY2(Selected(m_list) == Sorted(m_list, {"beta.txt", "gamma.htm"}), qPrintable(what));
                QVERIFY2(Focused(m_list) == "gamma.htm", qPrintable(what));
            }
        QCOMPARE(focus.count(), 0);
        QCOMPARE(m_f->m_app->Document()->GetCurrentFile(), m_f->m_corpus + "gamma.htm");
        QCOMPARE(pane->GetSelStart(), hit);
        // The commands of a selection stay enabled.
        QVERIFY(m_f->m_app->Frame()->Commands().StateOf(cmd::kFileCopyTo).enabled);
    }

    // A header click sorts and shows the rows again under the wait cursor,
    // and takes it away afterwards.
    void aHeaderClickSortsUnderTheWaitCursor() {
        std::vector<bool> waiting;
        connect(m_list->model(), &QAbstractItemModel::modelAboutToBeReset, this, [&waiting] {
            const QCursor* cursor = QApplication::overrideCursor();
            waiting.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        });
        ClickHeader(m_list, 5);
        QCOMPARE(waiting, std::vector<bool>{true});
        QVERIFY(!QApplication::overrideCursor());
    }

    // A row is opened by a double click or Enter, never by a single click,
    // also on a desktop that opens items on a single click.
    void onlyADoubleClickOrEnterOpensARow() {
        class SingleClickStyle : public QProxyStyle {
        public:
            int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* data) const override {
                if (hint == SH_ItemView_ActivateItemOnSingleClick) return 1;
                return QProxyStyle::styleHint(hint, option, widget, data);
            }
        };
        SingleClickStyle style;
        m_list->setStyle(&style);
        struct Restore {
            CFileListView* list;
            ~Restore() {
                os::SetLauncherForTests({});
                list->setStyle(nullptr);
            }
        } restore{m_list};
        std::vector<std::string> opened;
        os::SetLauncherForTests([&opened](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return 0;
        });
        const QPoint beta = m_list->visualRect(m_list->model()->index(RowOf(m_list, "beta.txt"), 0)).center();
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, beta);
        QCOMPARE(Focused(m_list), std::string("beta.txt"));
        QCOMPARE(opened.size(), std::size_t(0));
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, beta);
        QTest::keyClick(m_list, Qt::Key_Return);
        const std::string path = m_f->m_corpus + "beta.txt";
        QCOMPARE(opened, (std::vector<std::string>{path, path}));
    }

    // Rows that grow taller (a larger list font, a style that draws taller
    // rows) or a pane made shorter never hide the focused row: it is still
    // drawn whole.
    void theFocusedRowStaysInViewWhenRowsGrowOrRoomShrinks_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("a larger list font") << 0;
        QTest::newRow("a style with taller rows") << 1;
        QTest::newRow("a shorter pane") << 2;
    }
    void theFocusedRowStaysInViewWhenRowsGrowOrRoomShrinks() {
        QFETCH(int, change);
        class TallRowStyle : public QProxyStyle {
        public:
            QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const override {
                QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
                if (type == CT_ItemViewItem) s.setHeight(s.height() * 3);
                return s;
            }
        };
        TallRowStyle style;
        struct Restore {
            CFileListView* list;
            ~Restore() { list->setStyle(nullptr); }
        } restore{m_list};
        auto enlargeFont = [this](int times) {
            QFont big(QStringLiteral("DejaVu Sans"));
            big.setPixelSize(times * QFontInfo(m_list->font()).pixelSize());
            m_list->SetListFont(LogFontFromFont(big));
        };
        // Rows tall enough that a pane the splitter allows can hide one.
        if (change == 2) enlargeFont(2);
        // Room for eight rows, the focus on the last of the three.
        const QModelIndex last = m_list->model()->index(2, 0);
        m_list->SelectItem(2);
        const int rowHeight = m_list->visualRect(last).height();
        const int chrome = m_list->height() - m_list->viewport()->height();
        QSplitter* splitter = m_f->m_app->Frame()->GetSplitter();
        splitter->setSizes({chrome + 8 * rowHeight, 400});
        QTRY_COMPARE(m_list->viewport()->height(), 8 * rowHeight);
        QVERIFY(m_list->viewport()->rect().contains(m_list->visualRect(last)));
        // The colour of a row that is not selected, where no text is drawn.
        const QModelIndex first = m_list->model()->index(0, 0);
        const QColor plain = m_list->viewport()->grab().toImage().pixelColor(
            1, m_list->visualRect(first).center().y());

        if (change == 0) {
            enlargeFont(3);
        } else if (change == 1) {
            m_list->setStyle(&style);
        } else {
            splitter->setSizes({chrome + 2 * rowHeight, 400});
        }
        QApplication::processEvents();
        const QRect row = m_list->visualRect(last);
        QVERIFY2(m_list->viewport()->rect().contains(row),
                 qPrintable(QString("row %1..%2, viewport %3 high")
                                .arg(row.top())
                                .arg(row.bottom())
                                .arg(m_list->viewport()->height())));
        // What is drawn: the selection over the focused row's whole height.
        const QImage shown = m_list->viewport()->grab().toImage();
        int drawn = 0;
        for (int y = 0; y < shown.height(); ++y) drawn += shown.pixelColor(1, y) != plain;
        QCOMPARE(drawn, row.height());
        if (change < 2)
            QVERIFY2(row.height() >= 2 * rowHeight, qPrintable(QString::number(row.height())));
    }

    // F3 at the last hit of the shown file goes on into the file after it in
    // the new order.
    void findNextGoesOnIntoTheNextFileAfterASort() {
        CCommandTable& commands = m_f->m_app->Frame()->Commands();
        // Size first, larger first: gamma.htm, alpha.txt, beta.txt.
        const int size = 5;
        ClickHeader(m_list, size);
        QCOMPARE(Rows(m_list), std::string("gamma.htm alpha.txt beta.txt"));
        QCOMPARE(Focused(m_list), std::string("alpha.txt"));
        QVERIFY(commands.Execute(cmd::kSearchFindNext));  // alpha's second hit
        QVERIFY(commands.Execute(cmd::kSearchFindNext));
        QCOMPARE(m_f->m_app->Document()->GetCurrentFile(), m_f->m_corpus + "beta.txt");
        QCOMPARE(m_f->m_app->Frame()->GetStatusText(), QString("cat found - press F3 for next occurrence"));
    }

    // Hiding a column leaves every other width as it was, showing it again
    // brings its own width back, and that is what is saved.
    void hidingAndShowingAColumnKeepsEveryWidth() {
        QHeaderView* header = m_list->header();
        const CResultsList& core = m_list->List();
        for (int s = 0; s < core.GetShownColumnCount(); ++s) header->resizeSection(s, 60 + 10 * s);
        auto widths = [&] {
            std::map<int, int> byColumn;
            for (int s = 0; s < core.GetShownColumnCount(); ++s)
                byColumn[core.GetDisplayColumn(s)] = header->sectionSize(s);
            return byColumn;
        };
        std::map<int, int> before = widths();
        CCommandTable& commands = m_f->m_app->Frame()->Commands();
        QVERIFY(commands.Execute(CResultsList::Info(CResultsList::kFolder).command));
        std::map<int, int> hidden = before;
        hidden.erase(CResultsList::kFolder);
        QVERIFY(widths() == hidden);
        QVERIFY(commands.Execute(CResultsList::Info(CResultsList::kFolder).command));
        QVERIFY(widths() == before);
        QCOMPARE(core.GetDisplayColumn(core.GetShownColumnCount() - 1), int(CResultsList::kFolder));
        m_f->Stop();
        for (const auto& [column, width] : before)
            QCOMPARE(int(RegReadDword(RegRoot::CurrentUser, "List View",
                                      std::string(CResultsList::Info(column).key) + "Width", 0)),
                     width);
        m_f->Start();
    }

    // Columns scrolled into view stay in view when a header click sorts the
    // rows, a column is shown, or the focus moves to another row: the
    // header did not jump back to its start.
    void theColumnsScrolledToStayInView() {
        QHeaderView* header = m_list->header();
        CCommandTable& commands = m_f->m_app->Frame()->Commands();
        struct Case {
            const char* what;
            std::function<void()> act;
        } const cases[] = {
            {"a click on the last header", [&] { ClickHeader(m_list, header->count() - 1); }},
            {"showing Volume",
             [&] { QVERIFY(commands.Execute(CResultsList::Info(CResultsList::kVolume).command)); }},
            {"Next File", [&] { QVERIFY(commands.Execute(cmd::kViewNextFile)); }},
            {"Down", [&] { QTest::keyClick(m_list, Qt::Key_Down); }},
        };
        for (const Case& c : cases) {
            m_list->SelectItem(0);
            for (int s = 0; s < header->count(); ++s) header->resizeSection(s, 300);
            QScrollBar* across = m_list->horizontalScrollBar();
            QTRY_VERIFY(across->maximum() > 0);
            across->setValue(across->maximum());
            QApplication::processEvents();
            // The header left of the last one is not the sort column, before
            // or after: its pixels stay where they were.
            const int neighbour = header->count() - 2;
            const QRect area(header->sectionViewportPosition(neighbour), 0, header->sectionSize(neighbour),
                             header->height());
            const QImage before = header->viewport()->grab().toImage().copy(area);
            const int value = across->value();
            c.act();
            QApplication::processEvents();
            QVERIFY2(across->value() == value,
                     qPrintable(QString("%1: scrolled to %2 of %3").arg(c.what).arg(across->value()).arg(value)));
            QVERIFY2(header->viewport()->grab().toImage().copy(area) == before, c.what);
        }
        QCOMPARE(m_list->GetFocusedItem(), 1);
    }

    // A build empties the list before its worker starts; while a worker
    // runs, no list command is to be had.
    void aBuildEmptiesTheListAndDisablesItsCommands() {
        SelectBetaAndGamma();
        bool searchDialogShown = false;
        WhenModal([&searchDialogShown](QWidget* dialog) {
            static_cast<QDialog*>(dialog)->reject();
            searchDialogShown = true;
        });
        QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kIndexBuild));
        QCOMPARE(m_list->List().GetCount(), 0);
        QCOMPARE(m_list->model()->rowCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(searchDialogShown, 60000);

        m_f->m_app->SearchDriver()->DoSearch(false);
        QCOMPARE(Rows(m_list), std::string("alpha.txt beta.txt gamma.htm"));
        SelectBetaAndGamma();
        m_list->SelectItem(0);
        const unsigned listCommands[] = {cmd::kFileEdit,       cmd::kFileLaunch,      cmd::kFilePrint,
                                         cmd::kFileCopyTo,     cmd::kFileRunCommand,  cmd::kFileListPrint,
                                         cmd::kFileListExport, cmd::kFileListClipboard};
        CCommandTable& commands = m_f->m_app->Frame()->Commands();
        for (unsigned id : listCommands) QVERIFY2(commands.StateOf(id).enabled, qPrintable(QString::number(id)));
        m_f->m_host->SetBusy(true);
        for (unsigned id : listCommands) QVERIFY2(!commands.StateOf(id).enabled, qPrintable(QString::number(id)));
        m_f->m_host->SetBusy(false);
    }

    // Edit, Launch and Print act on one file: exactly one row selected.
    void editLaunchAndPrintNeedExactlyOneSelectedRow() {
        CCommandTable& commands = m_f->m_app->Frame()->Commands();
        struct Case {
            const char* name;
            std::vector<int> rows;
            bool enabled;
        };
        const Case cases[] = {
            {"one", {1}, true},
            {"two", {0, 2}, false},
            {"none", {}, false},
        };
        for (const Case& c : cases) {
            m_list->selectionModel()->clearSelection();
            for (int row : c.rows)
                m_list->selectionModel()->select(m_list->model()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
            for (unsigned id : {cmd::kFileEdit, cmd::kFileLaunch, cmd::kFilePrint})
                QVERIFY2(commands.StateOf(id).enabled == c.enabled,
                         qPrintable(QString("%1 selected, command %2").arg(c.name).arg(id)));
        }
    }

    // A right click below the rows shows the menu of the selected rows, and
    // a selected file that has gone leaves the list afterwards.
    void aRightClickOnEmptySpaceShowsTheSelectionsMenu() {
        SelectBetaAndGamma();
        std::filesystem::remove(m_f->m_corpus + "beta.txt");
        MenuCloser menus;
        QWidget* viewport = m_list->viewport();
        const QPoint below(10, viewport->height() - 5);
        QVERIFY(!m_list->indexAt(below).isValid());
        QTest::mouseClick(viewport, Qt::RightButton, {}, below);
        QContextMenuEvent event(QContextMenuEvent::Mouse, below, viewport->mapToGlobal(below));
        QApplication::sendEvent(viewport, &event);
        menus.poll.stop();
        QCOMPARE(menus.shown, QString("fileContextMenu"));
        QCOMPARE(Rows(m_list), std::string("alpha.txt gamma.htm"));
    }

    // Shift+F10, the keyboard's other way to a context menu, opens the menu
    // of the selection at the focused row, and the selection stays.
    void shiftF10OpensTheMenuAtTheFocusedRow() {
        SelectBetaAndGamma();
        int requested = -2;
        connect(m_list, &CFileListView::contextMenuRequested, this,
                [&requested](const QPoint&, int row) { requested = row; });
        // Also with the row's first column scrolled out of sight.
        for (const bool scrolled : {false, true}) {
            if (scrolled) {
                for (int s = 0; s < m_list->header()->count(); ++s) m_list->header()->resizeSection(s, 300);
                QScrollBar* across = m_list->horizontalScrollBar();
                QTRY_VERIFY(across->maximum() > 0);
                across->setValue(across->maximum());
            }
            const char* what = scrolled ? "scrolled" : "at the start";
            MenuCloser menus;
            m_list->setFocus();
            QTest::keyClick(m_list, Qt::Key_F10, Qt::ShiftModifier);
            menus.poll.stop();
            // The menu key: the platform asks at the focused cell.
            MenuCloser keyMenus;
            const QPoint cell = m_list->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, cell, m_list->mapToGlobal(cell));
            QApplication::sendEvent(m_list, &menuKey);
            keyMenus.poll.stop();
            QVERIFY2(menus.shown == "fileContextMenu", what);
            QVERIFY2(requested == RowOf(m_list, "gamma.htm"), what);
            QRect row = m_list->visualRect(m_list->currentIndex());
            row.setLeft(0);
            row.setRight(m_list->viewport()->width() - 1);
            const QRect rowOnScreen(m_list->viewport()->mapToGlobal(row.topLeft()), row.size());
            for (const QRect& placed : {menus.placed, keyMenus.placed})
                QVERIFY2(rowOnScreen.contains(placed.topLeft()),
                         qPrintable(QString("%1: menu at %2,%3").arg(what).arg(placed.x()).arg(placed.y())));
            QVERIFY2(Selected(m_list) == "beta.txt gamma.htm", what);
        }
        disconnect(m_list, &CFileListView::contextMenuRequested, this, nullptr);
    }

private:
    // beta.txt and gamma.htm selected, the focus on gamma.htm (as Ctrl+click
    // leaves them).
    void SelectBetaAndGamma() {
        m_list->SelectItem(RowOf(m_list, "beta.txt"));
        m_list->selectionModel()->setCurrentIndex(m_list->model()->index(RowOf(m_list, "gamma.htm"), 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(Selected(m_list), std::string("beta.txt gamma.htm"));
    }
    // The names in the list's present order.
    static std::string Sorted(CFileListView* list, std::vector<std::string> names) {
        std::sort(names.begin(), names.end(),
                  [list](const std::string& a, const std::string& b) { return RowOf(list, a) < RowOf(list, b); });
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
        return out;
    }

    std::unique_ptr<MainWindowFixture> m_f;
    CFileListView* m_list = nullptr;
};

QTEST_MAIN(FileListViewTest)
#include "filelistview_qtest.moc"
