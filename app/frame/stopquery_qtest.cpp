// The stop query of a long operation: input for the panes waits until the
// operation ends and stops it, while a box opened during the operation (an
// error about the phrase, a password prompt) can still be answered.
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "frame/stopquery.h"

namespace {

class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

}  // namespace

class StopQueryTest : public QObject {
    Q_OBJECT
private slots:
    void boxOpenedDuringOperationTakesInput() {
        PressCounter pane;
        pane.resize(100, 100);
        pane.show();
        QDialog earlier;  // open before the operation: its input waits too
        auto* earlierButton = new QPushButton("OK", &earlier);
        connect(earlierButton, &QPushButton::clicked, &earlier, &QDialog::accept);
        earlier.setModal(true);
        earlier.show();
        CStopQuery query;
        query.Watch(&pane);
        {
            CStopQuery::Scope scope(&query);
            QTest::mouseClick(&pane, Qt::LeftButton);
            QCOMPARE(pane.presses, 0);
            QVERIFY(query.Poll());
            QTest::mouseClick(earlierButton, Qt::LeftButton);
            QVERIFY(earlier.isVisible());

            QMessageBox box(QMessageBox::Warning, "Tovrin", "Missing right parenthesis!",
                            QMessageBox::Ok, &earlier);
            box.setModal(true);
            box.show();
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            QVERIFY(!box.isVisible());
            box.show();
            QTest::keyClick(&box, Qt::Key_Return);
            QVERIFY(!box.isVisible());
        }
        QCoreApplication::processEvents();
        QCOMPARE(pane.presses, 1);
        QVERIFY(!earlier.isVisible());
    }
};

QTEST_MAIN(StopQueryTest)
#include "stopquery_qtest.moc"
