// Printing the results list to a PDF: every row, over as many pages as it
// takes, whatever the column widths.
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include "list/listprinter.h"

namespace {

int CountPdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = file.readAll();
    return int(data.count("/Type /Page\n") + data.count("/Type /Page ") + data.count("/Type /Page/") +
               data.count("/Type /Page>"));
}

}  // namespace

class ListPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void printsEveryRowOverSeveralPages() {
        struct Case {
            const char* name;
            int rows;
            std::vector<int> widths;
            bool several;
        };
        const Case cases[] = {
            {"200 rows", 200, {120, 40, 300}, true},
            {"widths adding to 0", 200, {0, 0, 0}, true},
            {"3 rows", 3, {120, 40, 300}, false},
            {"no rows", 0, {120, 40, 300}, false},
        };
        QTemporaryDir dir;
        for (const Case& c : cases) {
            CPrintedList list;
            list.titles = QStringList{"Name", "Rank", "Folder"};
            list.widths = c.widths;
            for (int i = 0; i < c.rows; ++i)
                list.rows << QString("file%1.txt\t%2\t/data/docs").arg(i).arg(i % 7);
            const QString pdf = dir.filePath(QString(c.name) + ".pdf");
            int pages = 0, printed = -1;
            {
                QPdfWriter writer(pdf);
                writer.setPageSize(QPageSize(QPageSize::A4));
                pages = PrintFileList(writer, list, &printed);
            }
            QCOMPARE(printed, c.rows);
            QVERIFY2(c.several ? pages > 1 : pages == 1, c.name);
            QCOMPARE(CountPdfPages(pdf), pages);
        }
    }
};

QTEST_MAIN(ListPrinterTest)
#include "listprinter_qtest.moc"
