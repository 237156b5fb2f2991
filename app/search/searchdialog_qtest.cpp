// The Search dialog on its own: that its default size cuts no label nor a
// date, where the room goes when the user makes it larger, and which button
// Enter presses.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "criteria/searchcriteria.h"
#include "datetext.h"
#include "search/searchdialog.h"

namespace {

QLabel* LabelOf(const QWidget& dialog, const char* text) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == QLatin1String(text)) return label;
    return nullptr;
}

QRect In(const QWidget& dialog, const QWidget* w) {
    return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
}

// The first line of pixels, from the top, on which text is drawn.
int FirstTextLine(QWidget* label) {
    const QImage image = label->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 8; x < image.width() - 8; ++x)
            if (image.pixelColor(x, y).lightness() < 80) return y;
    return -1;
}

bool SamePixels(const QImage& a, const QImage& b, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

}  // namespace

class SearchDialogTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        // Templates are looked for in the user's data folder.
        qputenv("XDG_DATA_HOME", (m_dir.path() + "/data").toUtf8());
    }

    // Enlarged, the dialog gives the room to the phrase, the fields and the
    // index summary; the labels and check boxes keep their place and size,
    // and the summary's text stays at its top.
    void enlargingGivesTheRoomToTheFieldsAndTheSummary() {
        CSearchCriteria criteria;
        CSearchDlg::Setup setup;
        setup.documentTitle = "notes.Tov";
        setup.indexSummary =
            "Last indexed Wednesday, December 16, 2026 at 23:39\nby\nNo Numbers\nEnglish "
            "Characters\nMin/Max Word size 3 - 16";
        CSearchDlg dialog(nullptr, criteria, setup);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* summary = dialog.findChild<QLabel*>("Description");
        auto* criteriaBox = dialog.findChild<QGroupBox*>();
        // What keeps its place and size: above the summary in the dialog,
        // below it in the criteria box.
        const std::pair<QWidget*, QWidget*> kept[] = {
            {dialog.findChild<QCheckBox*>(), &dialog},
            {LabelOf(dialog, "Contains"), &dialog},
            {LabelOf(dialog, "File Name"), criteriaBox},
            {LabelOf(dialog, "Last Modified"), criteriaBox},
            {LabelOf(dialog, "After"), criteriaBox},
        };
        for (const auto& [w, in] : kept) QVERIFY(w);
        struct Shown {
            QList<QRect> kept;
            QRect phrase, fileName, summary, criteria;
            int text;
        };
        auto look = [&] {
            Shown s;
            for (const auto& [w, in] : kept) s.kept.push_back(In(*in, w));
            s.phrase = In(dialog, dialog.PhraseBox());
            s.fileName = In(*criteriaBox, dialog.Field("File Name"));
            s.summary = In(dialog, summary);
            s.criteria = In(dialog, criteriaBox);
            s.text = FirstTextLine(summary);
            return s;
        };
        const QSize small = dialog.size();
        const Shown before = look();
        QVERIFY(before.text > 0);
        // At its own size no label is cut.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label != summary)
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));

        dialog.resize(small + QSize(400, 300));
        QTRY_COMPARE(dialog.size(), small + QSize(400, 300));
        const Shown after = look();
        QCOMPARE(after.kept, before.kept);
        QCOMPARE(after.phrase.width(), before.phrase.width() + 400);
        QCOMPARE(after.fileName.left(), before.fileName.left());
        QCOMPARE(after.fileName.width(), before.fileName.width() + 400);
        // No gap opens under the check boxes: the summary follows them and
        // takes the whole new height, its text still at its top.
        QCOMPARE(after.summary.top(), before.summary.top());
        QCOMPARE(after.summary.height(), before.summary.height() + 300);
        QCOMPARE(after.text, before.text);
        QCOMPARE(after.criteria.height(), before.criteria.height());
    }

    // A bound with a time of day shows whole in its field at the dialog's
    // own size: drawn as a field wide enough for it draws it, not scrolled
    // to its end with the day cut off.
    void dateFieldsShowAWholeDateAndTime() {
        CSearchCriteria criteria;
        criteria.OnOrBefore = OleDateFromParts(2030, 12, 28, 23, 59, 58);
        criteria.OnOrAfter = OleDateFromParts(2031, 9, 30, 22, 58, 59);
        CSearchDlg dialog(nullptr, criteria, CSearchDlg::Setup());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char* name : {"After", "Before"}) {
            QLineEdit* field = dialog.Field(name);
            QVERIFY(field->text().contains(':'));
            QLineEdit wide;
            wide.setFocusPolicy(Qt::NoFocus);
            wide.setFont(field->font());
            wide.setText(field->text());
            wide.resize(field->width() * 3, field->height());
            wide.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wide));
            const QImage shown = field->grab().toImage();
            const QImage whole = wide.grab().toImage();
            // Left of the field's rounded right end both draw the same pixels.
            const QRect text(0, 0, field->width() - 8, field->height());

            QVERIFY2(SamePixels(shown, whole, text), name);
        }
    }

    // Typing a template's name gives Enter to Get; leaving the box, by Tab,
    // Shift+Tab or a click elsewhere, gives it back to OK.
    void leavingTheTemplateBoxGivesEnterBackToOk() {
        CSearchCriteria criteria;
        CSearchDlg dialog(nullptr, criteria, CSearchDlg::Setup());
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QPushButton* get = nullptr;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == "Get") get = b;
        QVERIFY(get);
        struct Case {
            const char* how;
            std::function<void()> leave;
        } const cases[] = {
            {"Tab", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
            {"Shift+Tab",
             [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); }},
            {"click", [&] { dialog.Field("Folder Name")->setFocus(Qt::MouseFocusReason); }},
        };
        for (const Case& c : cases) {
            dialog.TemplateBox()->setFocus(Qt::TabFocusReason);
            QVERIFY2(dialog.TemplateBox()->hasFocus(), c.how);
            QTest::keyClicks(dialog.TemplateBox()->lineEdit(), "x");
            QVERIFY2(get->isDefault() && !ok->isDefault(), c.how);
            c.leave();
            QVERIFY2(!dialog.TemplateBox()->hasFocus(), c.how);
            QVERIFY2(ok->isDefault() && !get->isDefault(), c.how);
        }
    }

    // Down in the phrase box walks the history from the newest phrase on,
    // unless the box shows one of its entries: then from that one on.
    void downWalksTheHistoryFromTheNewest() {
        struct Case {
            const char* preset;
            const char* typed;  // over the preset, which the box opens selected
            const char* afterDown;
        } const cases[] = {
            {"thr", "", "kernel"},
            {"kernel", "", "memory"},
            {"memory", "", "thread"},
            {"kernel", "thr", "kernel"},
        };
        for (const Case& c : cases) {
            CSearchCriteria criteria;
            CSearchDlg::Setup setup;
            setup.history = {"kernel", "memory", "thread"};
            setup.phrase = c.preset;
            CSearchDlg dialog(nullptr, criteria, setup);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            const QString name = QString("%1/%2").arg(c.preset, c.typed);
            QCOMPARE(dialog.PhraseBox()->currentText(), QString(c.preset));
            QTest::keyClicks(dialog.PhraseBox()->lineEdit(), c.typed);
            QTest::keyClick(dialog.PhraseBox(), Qt::Key_Down);
            QVERIFY2(dialog.PhraseBox()->currentText() == c.afterDown,
                     qPrintable(name + " gave " + dialog.PhraseBox()->currentText()));
        }
    }
};

QTEST_MAIN(SearchDialogTest)
#include "searchdialog_qtest.moc"
