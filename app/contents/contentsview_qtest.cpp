// The contents pane on its own: what it takes from the settings when it is
// made, and where it draws the text, the highlight and the tab stops and
// what a click selects, all judged by the pixels it paints.
#include <QApplication>
#include <QFontMetricsF>
#include <QWheelEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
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

    // The highlight of a hit covers the hit's glyphs and none of its
    // neighbours', far along a line and scrolled too.
    void highlightCoversTheHitsGlyphs_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("hscroll");
        QTest::newRow("column 5") << 5 << 0;
        QTest::newRow("column 80") << 80 << 0;
        QTest::newRow("column 200") << 200 << 0;
        QTest::newRow("column 200 scrolled") << 200 << 60;
    }
    void highlightCoversTheHitsGlyphs() {
        QFETCH(int, column);
        QFETCH(int, hscroll);
        CContentsView& pane = Pane();
        const std::string after(20, 'm');
        const QImage selected =
            Draw(pane, std::string(std::size_t(column), 'm') + "cat" + after, hscroll, column, column + 3);
        const QImage hitAlone = Draw(pane, std::string(std::size_t(column), ' ') + "cat", hscroll);
        const QImage neighbours =
            Draw(pane, std::string(std::size_t(column), 'm') + "   " + after, hscroll);
        const int h = pane.LineHeight();
        const auto [left, right] = Extent(Columns(selected, h, IsHighlight));
        QVERIFY2(left >= 0, "no highlight drawn");
        const auto [inkLeft, inkRight] = Extent(Columns(hitAlone, h, IsInk));
        QVERIFY(inkLeft >= 0);
        QVERIFY2(inkLeft >= left - 1 && inkRight <= right + 1,
                 qPrintable(QString("hit ink %1-%2, highlight %3-%4").arg(inkLeft).arg(inkRight).arg(left).arg(right)));
        const std::vector<bool> other = Columns(neighbours, h, IsInk);
        for (int x = left + 1; x < right; ++x)
            QVERIFY2(!other[std::size_t(x)], qPrintable(QString("neighbour ink at %1 under %2-%3").arg(x).arg(left).arg(right)));
    }

    // A click at the middle of a character's glyph puts the caret before
    // that character.
    void aClickSelectsTheCharacterUnderIt_data() { highlightCoversTheHitsGlyphs_data(); }
    void aClickSelectsTheCharacterUnderIt() {
        QFETCH(int, column);
        QFETCH(int, hscroll);
        CContentsView& pane = Pane();
        const std::string line = std::string(std::size_t(column), ' ') + "X" + std::string(30, ' ');
        const auto [inkLeft, inkRight] = Extent(Columns(Draw(pane, line, hscroll), pane.LineHeight(), IsInk));
        QVERIFY(inkLeft >= 0);
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, {},
                          QPoint((inkLeft + inkRight + 1) / 2, pane.LineHeight() / 2));
        QCOMPARE(pane.GetSelStart(), std::size_t(column));
        QCOMPARE(pane.GetSelEnd(), std::size_t(column));
    }

    // Scrolling right by some characters moves text after a TAB left by
    // just as much: its stop does not jump a tab further.
    void scrollingMovesTabbedTextWithTheRest_data() {
        QTest::addColumn<int>("before");  // blanks before the TAB
        QTest::addColumn<int>("hscroll");
        QTest::newRow("one character") << 0 << 1;
        QTest::newRow("a tab's width") << 8 << 4;
        QTest::newRow("past a tab") << 8 << 5;
        QTest::newRow("after text") << 2 << 1;
        QTest::newRow("far along") << 150 << 3;
    }
    void scrollingMovesTabbedTextWithTheRest() {
        QFETCH(int, before);
        QFETCH(int, hscroll);
        CContentsView& pane = Pane();
        const int charWidth = QFontMetrics(pane.GetPaneFont()).averageCharWidth();
        const std::string line = std::string(std::size_t(before), ' ') + "\tX";
        const int unscrolled = Extent(Columns(Draw(pane, line, 0), pane.LineHeight(), IsInk)).first;
        const int scrolled = Extent(Columns(Draw(pane, line, hscroll), pane.LineHeight(), IsInk)).first;
        QVERIFY(unscrolled >= 0 && scrolled >= 0);
        QVERIFY2(std::abs(unscrolled - hscroll * charWidth - scrolled) <= 1,
                 qPrintable(QString("X ink at %1 unscrolled, %2 scrolled by %3 px")
                                .arg(unscrolled).arg(scrolled).arg(hscroll * charWidth)));
        // A click on it still finds it.
        QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, QPoint(scrolled + 2, pane.LineHeight() / 2));
        QCOMPARE(pane.GetSelStart(), std::size_t(before + 1));
    }

    // Text after a TAB starts at the next stop: the tab width times the
    // advance of "A", counted from the pane's edge, moved by the scroll.
    void tabStopsLandWhereTheRuleSays_data() {
        QTest::addColumn<int>("before");  // blanks before the TAB
        QTest::addColumn<int>("hscroll");
        QTest::newRow("line start") << 0 << 0;
        QTest::newRow("after text") << 3 << 0;
        QTest::newRow("past one stop") << 8 << 0;
        QTest::newRow("far along") << 150 << 0;
        QTest::newRow("scrolled") << 13 << 3;
    }
    void tabStopsLandWhereTheRuleSays() {
        QFETCH(int, before);
        QFETCH(int, hscroll);
        CContentsView& pane = Pane();
        const QFontMetricsF fm(pane.GetPaneFont());
        const qreal tab = pane.GetTabWidth() * fm.horizontalAdvance(QStringLiteral("A"));
        const int charWidth = QFontMetrics(pane.GetPaneFont()).averageCharWidth();
        // The unscrolled stop, moved left by the scroll.
        qreal x = 5 + before * fm.horizontalAdvance(QStringLiteral(" "));
        x = tab * std::trunc((x + tab) / tab) - hscroll * charWidth;
        // Where the ink of an X begins against where the X is drawn.
        const int bearing = Extent(Columns(Draw(pane, "X", 0), pane.LineHeight(), IsInk)).first - 5;
        const std::string line = std::string(std::size_t(before), ' ') + "\tX";
        const int inkLeft = Extent(Columns(Draw(pane, line, hscroll), pane.LineHeight(), IsInk)).first;
        QVERIFY2(std::abs(inkLeft - (x + bearing)) <= 1.0,
                 qPrintable(QString("X ink at %1, stop at %2").arg(inkLeft).arg(x)));
    }

    // With the focus the caret stands before the character of an empty
    // selection; an empty text shows the background alone.
    void theCaretShowsOnlyWithText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caret");
        QTest::newRow("text") << "some text" << true;
        QTest::newRow("empty") << "" << false;
    }
    void theCaretShowsOnlyWithText() {
        QFETCH(QString, text);
        QFETCH(bool, caret);
        CContentsView& pane = Pane();
        Draw(pane, text.toStdString(), 0);
        if (text.isEmpty()) pane.ClearContents();
        pane.setFocus();
        QVERIFY(pane.hasFocus());
        pane.SetSelection(0, 0);
        const QImage image = pane.viewport()->grab().toImage();
        pane.clearFocus();
        // The caret is the ink left of the first glyph's.
        const std::vector<bool> ink = Columns(image, pane.LineHeight(), IsInk);
        QCOMPARE(bool(ink[5]), caret);
        QCOMPARE(Extent(ink).first >= 0, caret);
    }

    // The text reads against the background, with the focus (black) or
    // without it (grey), on a light desktop theme and on a dark one.
    void textStaysReadable_data() {
        QTest::addColumn<bool>("outline");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("dark");
        QTest::newRow("window background") << false << false << false;
        QTest::newRow("outline background") << true << false << false;
        QTest::newRow("focused") << false << true << false;
        QTest::newRow("dark theme") << false << false << true;
        QTest::newRow("dark theme, focused") << false << true << true;
        QTest::newRow("dark theme, outline, focused") << true << true << true;
    }
    void textStaysReadable() {
        QFETCH(bool, outline);
        QFETCH(bool, focused);
        QFETCH(bool, dark);
        CContentsView& pane = Pane();
        const QPalette light = pane.palette();
        if (dark) {
            QPalette p = light;
            p.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
            p.setColor(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3b));
            p.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
            p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6e, 0x71, 0x75));
            pane.setPalette(p);
        }
        pane.SetOutlineFlag(outline);
        Draw(pane, "mmmmmmmmmm", 0);
        if (focused) {
            pane.activateWindow();
            pane.setFocus();
            QTRY_VERIFY(pane.hasFocus());
            pane.SetSelection(20, 20);  // the caret out of the way
        }
        const QImage image = pane.viewport()->grab().toImage();
        pane.clearFocus();
        pane.SetOutlineFlag(false);
        pane.setPalette(light);
        const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
        double best = 1.0;
        for (int y = 0; y < pane.LineHeight(); ++y)
            for (int x = 0; x < 100; ++x) best = std::max(best, Contrast(image.pixelColor(x, y), background));
        QVERIFY2(best >= 4.5, qPrintable(QString("contrast %1").arg(best)));
    }

    // However the view is moved down, the last line of text stays in it:
    // the line feed that ends the text begins no line of its own.
    void scrollingDownKeepsTheLastLineInView_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("fillers");  // lines of ten characters before the last
        QTest::newRow("Down") << "down" << 2;
        QTest::newRow("Page Down") << "pagedown" << 2;
        QTest::newRow("wheel") << "wheel" << 2;
        // 2000 characters: the bottom of the thumb's range is the text's end.
        QTest::newRow("thumb at the bottom") << "thumb" << 199;
    }
    void scrollingDownKeepsTheLastLineInView() {
        QFETCH(QString, how);
        QFETCH(int, fillers);
        CContentsView& pane = Pane();
        std::string text;
        for (int i = 0; i < fillers; ++i) text += "filler " + std::to_string(10 + i % 90) + "\n";
        text += "last line\n";
        Draw(pane, "", 0);
        const std::string path = (m_dir.path() + "/short.txt").toStdString();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        QVERIFY(pane.LoadFile(path, false, 1000000));
        for (int i = 0; i < 5; ++i) {
            if (how == "down") QTest::keyClick(&pane, Qt::Key_Down);
            if (how == "pagedown") QTest::keyClick(&pane, Qt::Key_PageDown);
            if (how == "wheel") {
                QWheelEvent wheel(QPointF(10, 10), pane.viewport()->mapToGlobal(QPointF(10, 10)), {},
                                  QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
                QApplication::sendEvent(pane.viewport(), &wheel);
            }
            if (how == "thumb") {
                pane.verticalScrollBar()->setSliderPosition(CContentsView::kThumbRange);
                pane.verticalScrollBar()->triggerAction(QAbstractSlider::SliderMove);
            }
        }
        QCOMPARE(pane.GetTopLine(), text.find("last line"));
        const QImage image = pane.viewport()->grab().toImage();
        QVERIFY2(Extent(Columns(image, pane.LineHeight(), IsInk)).first >= 0, "the pane shows no text");
    }

    // Past the last hit the view returns to the start of the lines, though
    // the hit had paged it right.
    void textNotFoundShowsTheLinesFromTheirStart() {
        CContentsView& pane = Pane();
        Draw(pane, "m" + std::string(400, ' ') + "cat", 0);
        QVERIFY(pane.FindNext("cat", false, false));
        QVERIFY(pane.GetHScroll() > 0);
        QVERIFY(!pane.FindNext("cat", false, false));
        QCOMPARE(pane.GetHScroll(), 0);
        QCOMPARE(pane.horizontalScrollBar()->value(), 0);
        const QImage image = pane.viewport()->grab().toImage();
        const int inkLeft = Extent(Columns(image, pane.LineHeight(), IsInk)).first;
        QVERIFY2(inkLeft >= 0 && inkLeft <= CContentsView::kLeftMargin + 2,
                 qPrintable(QString("first ink at %1").arg(inkLeft)));
    }

    // A line far wider than the pane is drawn to the pane's right edge, and
    // a hit found beyond 241 characters is drawn with its highlight.
    void aLongLineShowsWhatFitsThePane() {
        CContentsView& pane = Pane();
        const std::string line = std::string(299, 'm') + " cat " + std::string(3000, 'm');
        const QImage plain = Draw(pane, line, 0);
        const std::vector<bool> ink = Columns(plain, pane.LineHeight(), IsInk);
        QVERIFY2(Extent(ink).second >= plain.width() - 10,
                 qPrintable(QString("ink ends at %1 of %2").arg(Extent(ink).second).arg(plain.width())));
        Draw(pane, line, 0);
        QVERIFY(pane.FindNext("cat", false, false));
        QCOMPARE(pane.GetSelStart(), std::size_t(300));
        const QImage found = pane.viewport()->grab().toImage();
        const auto [left, right] = Extent(Columns(found, pane.LineHeight(), IsHighlight));
        QVERIFY2(left >= 0 && right < found.width(), "the hit's highlight is not drawn");
        QVERIFY(qAbs(left - pane.XOfPosition(300)) <= 1);
    }

    // Find Previous from the end of a file (the caret on its last character,
    // where Shift+F3 into the file and a search past the last hit leave it)
    // selects the file's last hit, also in a last word no line feed ends.
    void findPreviousFromTheEndSelectsTheLastHit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("hit");
        QTest::newRow("line feed at the end") << "one cat\ntwo cat\n" << "cat" << 12;
        QTest::newRow("hit is the last word") << "one cat\ntwo cat" << "cat" << 12;
        QTest::newRow("after a tab") << "one cat\ntwo\tcat" << "cat" << 12;
        QTest::newRow("phrase ending the text") << "one cat\ntwo cat" << "\"two cat\"" << 8;
        QTest::newRow("last word no hit") << "one cat\ntwo dog" << "cat" << 4;
    }
    void findPreviousFromTheEndSelectsTheLastHit() {
        QFETCH(QString, text);
        QFETCH(QString, phrase);
        QFETCH(int, hit);
        CContentsView& pane = Pane();
        const std::string path = (m_dir.path() + "/end.txt").toStdString();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text.toStdString();
        QVERIFY(pane.LoadFile(path, false, 1000000));
        pane.MoveCaretToEnd();
        QVERIFY(pane.FindNext(phrase.toStdString(), false, true));
        QCOMPARE(pane.GetSelStart(), std::size_t(hit));
        // On from there, backward, to the hit before it.
        if (hit == 12) {
            QVERIFY(pane.FindNext(phrase.toStdString(), false, true));
            QCOMPARE(pane.GetSelStart(), std::size_t(4));
        }
    }

private:
    CContentsView& Pane() {
        if (!m_pane) {
            RegWriteDword(RegRoot::CurrentUser, "Contents View", "TabWidth", 4);
            m_pane = std::make_unique<CContentsView>();
            m_pane->SetWordWrap(1000);
            m_pane->resize(1700, 200);
            m_pane->show();
            QTest::qWaitForWindowExposed(m_pane.get());
        }
        return *m_pane;
    }

    // The first line of text drawn with the scroll and the selection given,
    // without the focus (so without a caret).
    QImage Draw(CContentsView& pane, const std::string& line, int hscroll, std::size_t selStart = 0,
                std::size_t selEnd = 0) {
        pane.clearFocus();
        const std::string path = (m_dir.path() + "/line.txt").toStdString();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << line << "\n";
        pane.LoadFile(path, false, 1000000);
        pane.horizontalScrollBar()->setValue(hscroll);
        pane.SetSelection(selStart, selEnd);
        return pane.viewport()->grab().toImage();
    }
    static bool IsHighlight(const QColor& c) { return c.red() < 40 && c.green() < 40 && c.blue() > 90; }
    static bool IsInk(const QColor& c) { return c.red() + c.green() + c.blue() < 3 * 255 - 150; }
    // The columns of the first line that hold a pixel of the kind.
    static std::vector<bool> Columns(const QImage& image, int lineHeight, bool (*kind)(const QColor&)) {
        std::vector<bool> columns(std::size_t(image.width()), false);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < lineHeight && !columns[std::size_t(x)]; ++y)
                columns[std::size_t(x)] = kind(image.pixelColor(x, y));
        return columns;
    }
    static std::pair<int, int> Extent(const std::vector<bool>& columns) {
        int first = -1, last = -1;
        for (std::size_t x = 0; x < columns.size(); ++x)
            if (columns[x]) {
                if (first < 0) first = int(x);
                last = int(x);
            }
        return {first, last};
    }
    static double Contrast(const QColor& a, const QColor& b) {
        auto lum = [](const QColor& c) {
            auto ch = [](int v) {
                const double s = v / 255.0;
                return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
        };
        const double x = lum(a), y = lum(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    }

    QTemporaryDir m_dir;
    CHeadlessApp m_app{false};
    std::unique_ptr<CContentsView> m_pane;
};

QTEST_MAIN(ContentsViewTest)
#include "contentsview_qtest.moc"
