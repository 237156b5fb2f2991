// Printing the results list to a PDF: every row, over as many pages as it
// takes, whatever the column widths, and every character of every cell.
#include <QFile>
#include <QProcess>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "list/listprinter.h"

namespace {

int CountPdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = file.readAll();
    return int(data.count("/Type /Page\n") + data.count("/Type /Page ") + data.count("/Type /Page/") +
               data.count("/Type /Page>"));
}

struct PdfWord {
    QString text;
    double left, top, right;
};

// The words of the PDF's first page where a reader of the page finds them,
// and the page's width.
std::vector<PdfWord> PdfWords(const QString& path, double* pageWidth) {
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"),
                                                path, QStringLiteral("-")});
    if (!extract.waitForFinished(30000)) return {};
    const QString html = QString::fromUtf8(extract.readAllStandardOutput());
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    *pageWidth = page.match(html).captured(1).toDouble();
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Ligatures (the "fi" of "Modified") come back as one character.
        words.push_back({m.captured(4).normalized(QString::NormalizationForm_KC), m.captured(1).toDouble(),
                         m.captured(2).toDouble(), m.captured(3).toDouble()});
    }
    return words;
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

    // Columns narrow on screen, or a list wider than the page: the titles
    // and the cells show whole (wrapped where they must be), never cut.
    void printsEveryCharacterOfTitlesAndCells() {
        struct Case {
            const char* name;
            std::vector<int> widths;
            QString folder;
            int lines;  // the title and two rows
        };
        const Case cases[] = {
            {"narrow date and attributes", {300, 30, 20, 25}, "/data/docs/", 3},
            {"wider than the page", {100, 100, 100, 100}, "/data/" + QString("verylongfoldername/").repeated(12),
             0},
        };
        QTemporaryDir dir;
        for (const Case& c : cases) {
            CPrintedList list;
            list.titles = QStringList{"Files Found", "Folder", "Last Modified", "Attributes"};
            list.widths = c.widths;
            list.rows << "report.txt\t" + c.folder + "\tWed Dec 16, 2026\tar"
                      << "notes.md\t" + c.folder + "\tMon Jan 05, 2026\tcsh";
            const QString pdf = dir.filePath(QString(c.name) + ".pdf");
            {
                QPdfWriter writer(pdf);
                writer.setPageSize(QPageSize(QPageSize::A4));
                // The resolution a printer from the print dialog has.
                writer.setResolution(96);
                QCOMPARE(PrintFileList(writer, list), 1);
            }
            double pageWidth = 0;
            const std::vector<PdfWord> words = PdfWords(pdf, &pageWidth);
            QVERIFY2(!words.empty(), "pdftotext (poppler-utils) gave no words");
            // Every character printed once, wrapped cells read in pieces.
            QString printed, expected;
            for (const PdfWord& w : words) printed += w.text;
            for (const QString& row : QStringList(list.titles.join('\t')) + list.rows)
                expected += QString(row).remove(' ').remove('\t');
            std::sort(printed.begin(), printed.end());
            std::sort(expected.begin(), expected.end());
            QVERIFY2(printed == expected, qPrintable(QString("%1: printed %2 characters of %3")
                                                         .arg(c.name).arg(printed.size()).arg(expected.size())));
            // What fits on a line is not wrapped.
            if (c.lines > 0) {
                std::vector<double> tops;
                for (const PdfWord& w : words)
                    if (std::none_of(tops.begin(), tops.end(), [&](double t) { return std::abs(t - w.top) < 1.0; }))
                        tops.push_back(w.top);
                QCOMPARE(int(tops.size()), c.lines);
            }
            // A cell cut at its column would run on under the next one.
            for (const PdfWord& a : words) {
                QVERIFY2(a.right <= pageWidth, qPrintable(QString("%1: \"%2\" runs off the page").arg(c.name, a.text)));
                for (const PdfWord& b : words)
                    if (&a != &b && std::abs(a.top - b.top) < 1.0 && a.left < b.left)
                        QVERIFY2(a.right <= b.left + 0.5,
                                 qPrintable(QString("%1: \"%2\" runs under \"%3\"").arg(c.name, a.text, b.text)));
            }
        }
    }
};

QTEST_MAIN(ListPrinterTest)
#include "listprinter_qtest.moc"
