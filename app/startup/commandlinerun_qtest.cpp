// What a command-line build or update with its window leaves behind, with
// the real program started as a scheduled run starts it: its exit status,
// the saved index, the settings its window writes when it closes, what it
// told on standard error, and no file of the run left beside the index.
#include <QProcess>

#include "mainwindowfixture.h"
#include "registry.h"

namespace {

// Whether the saved index records path.
bool IndexHolds(const std::string& index, const std::string& path) {
    CHeadlessApp app;
    CTovrinDoc doc;
    return doc.OnOpenDocument(index) && doc.FindFile(path) != 0;
}

}  // namespace

class CommandLineRunTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_f = MainWindowFixture::Started();
        // The program opens the index for writing: this process lets go.
        m_f->Stop();
        m_f->StubDesktopTools();
    }
    void cleanup() { m_f.reset(); }

    void theRunEndsWithItsOutcomeWritten() {
        struct Case {
            const char* name;
            const char* option;
            const char* index;  // beside the fixture's, or empty for its own
            int status;
        };
        const Case cases[] = {
            {"update", "-u ", "", 0},
            {"build", "-b ", "", 0},
            {"update of a missing index", "-u ", "/missing.Tov", 1},
        };
        const QString root = m_f->m_dir.path();
        int added = 0;
        for (const Case& c : cases) {
            // A new file for the run to find, and no settings yet: what the
            // run's window writes when it closes is its own.
            const std::string file = "new" + std::to_string(++added) + ".txt";
            m_f->Write(file, "zebra crossing\n");
            QFile::remove(root + "/user.reg");
            const std::string index = *c.index ? root.toStdString() + c.index : m_f->m_index;
            QProcess run;
            run.start(TOVRIN_PROGRAM, {"-2", QString(c.option) + QString::fromStdString(index)});
            QVERIFY2(run.waitForStarted(), c.name);
            QVERIFY2(run.waitForFinished(60000), c.name);
            const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == c.status,
                     qPrintable(QString("%1: %2 %3").arg(c.name).arg(run.exitCode()).arg(errors)));
            // Only the index's own five files lie beside it: no commit
            // marker or lock, no staged or temporary file.
            const QStringList beside = QDir(root).entryList(
                {"corpus.*", "missing.*", "*.TMP", "*.tmp"}, QDir::Files | QDir::Hidden);
            QVERIFY2(beside.size() == 5, qPrintable(QString(c.name) + ": " + beside.join(' ')));
            if (c.status != 0) {
                // Told on standard error before the end.
                QVERIFY2(errors.contains("missing.Tov"), qPrintable(errors));
                continue;
            }
            QVERIFY2(IndexHolds(m_f->m_index, m_f->m_corpus + file), c.name);
            QVERIFY2(RegReadDword(RegRoot::CurrentUser, "List View", "Height", 0) != 0, c.name);
        }
    }

private:
    std::unique_ptr<MainWindowFixture> m_f;
};

QTEST_MAIN(CommandLineRunTest)
#include "commandlinerun_qtest.moc"
