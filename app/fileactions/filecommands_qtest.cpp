// The file commands in the main window, on the results of a real search:
// their enabled states, Move to Trash taking rows out of the index and the
// list, rows from two folders, and the export of the list.
#include <QItemSelectionModel>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/commandids.h"
#include "fileactions/fileactiondialogs.h"
#include "fileactions/filecommands.h"
#include "host/strings.h"
#include "list/filelistview.h"
#include "startup/mainwindowfixture.h"

namespace {

// Answers every question without showing a window. Copy To and Export get whatever m_destination
// and m_export hold, which is none by default. Any overwrite is refused, Run Command is cancelled
// and trashing is confirmed.
class CAnsweringDialogs : public CFileActionDialogs, public COverwriteQuestion {
public:
    std::optional<std::string> AskCopyDestination(QWidget*, const std::string&) override { return m_destination; }
    COverwriteQuestion& OverwriteQuestion(QWidget*) override { return *this; }
    OverwriteAnswer Ask(const std::string&) override { return OverwriteAnswer::no; }
    std::optional<RunCommandOptions> AskRunCommand(QWidget*) override { return std::nullopt; }
    std::optional<std::string> AskExportFile(QWidget*, const std::string&) override { return m_export; }
    bool ConfirmTrash(QWidget*, const std::vector<std::string>&) override { return true; }
    std::optional<std::string> m_destination, m_export;
};

// Joins the file names in row order with single spaces, so the whole list can be compared in one
// check.
std::string Names(CFileListView* list) {
    std::string out;
    for (int r = 0; r < list->List().GetCount(); ++r) out += (r ? " " : "") + list->List().GetFileName(r);
    return out;
}

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_f = std::make_unique<MainWindowFixture>();
        // Adds a second matching file in a subfolder, so the results come from two folders.
        std::filesystem::create_directories(m_f->m_corpus + "sub");
        m_f->Write("sub/cat in sub.txt", "a cat below\n");
        m_f->Start();
        m_f->BuildIndex();
        auto dialogs = std::make_unique<CAnsweringDialogs>();
        m_dialogs = dialogs.get();
        // Installed after Start, once FileCommands exists. FileCommands owns the object and the
        // test keeps only a raw pointer to it.
        m_f->m_app->FileCommands()->SetDialogs(std::move(dialogs));
        // Queued before opening, so opening the index runs the search for cat.
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        m_list = m_f->m_app->ListPane();
    }
    void cleanup() {
        m_f->Stop();
        m_f.reset();
    }

    void commandsFollowTheSelection() {
        CCommandTable& c = m_f->m_app->Frame()->Commands();
        // After opening, the four matches appear in this order and Launch and Copy To are already
        // enabled, so the rows start with a selection.
        QCOMPARE(QString::fromStdString(Names(m_list)), QString("alpha.txt beta.txt cat in sub.txt gamma.htm"));
        QVERIFY(c.StateOf(cmd::kFileLaunch).enabled);
        QVERIFY(c.StateOf(cmd::kFileCopyTo).enabled);
        m_list->clearSelection();
        QVERIFY(!c.StateOf(cmd::kFileLaunch).enabled);
        // Print acts on one selected file, as Launch and Edit do.
        QVERIFY(!c.StateOf(cmd::kFilePrint).enabled);
        QVERIFY(!c.StateOf(cmd::kFileCopyTo).enabled);
        QVERIFY(!c.StateOf(cmd::kFileRunCommand).enabled);
        // Export has no selection test, so it stays enabled with nothing selected.
        QVERIFY(c.StateOf(cmd::kFileListExport).enabled);
    }

    // Trashed rows leave the index (now modified) and the rerun search.
    void moveToTrashTakesTheRowsOut() {
        // Rows 0 and 1 are alpha.txt and beta.txt, and the answering dialogs confirm the trash.
        Select({0, 1});
        CFileActions& actions = m_f->m_app->FileCommands()->Actions();
        QVERIFY(!m_f->m_app->Document()->IsModified());
        actions.MoveSelectionToTrash();
        actions.RemoveVanishedFiles();
        QCOMPARE(QString::fromStdString(Names(m_list)), QString("cat in sub.txt gamma.htm"));
        QVERIFY(m_f->m_app->Document()->IsModified());
        QVERIFY(!std::filesystem::exists(m_f->m_corpus + "alpha.txt"));
    }

    void rowsFromTwoFoldersGive40041() {
        // Row 0, alpha.txt, is in the corpus root and row 2, cat in sub.txt, is in sub.
        Select({0, 2});
        // Cleared so the comparison sees only the message this call shows; no menu is created.
        m_f->m_presenter->m_texts.clear();
        QVERIFY(!m_f->m_app->FileCommands()->Actions().CreateContextMenu(nullptr));
        QCOMPARE(m_f->m_presenter->m_texts, std::vector<std::string>{LoadAppString(40041)});
    }

    void exportWritesTheShownRows() {
        // The export file goes one level above the corpus, outside the indexed folder.
        m_dialogs->m_export = m_f->m_corpus + "../list.txt";
        QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kFileListExport));
        // Read in binary so the CRLF endings are compared as written; each expected line is a
        // row's FormatRow text plus CRLF.
        std::ifstream in(*m_dialogs->m_export, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string expected;
        for (int r = 0; r < m_list->List().GetCount(); ++r) expected += m_list->List().FormatRow(r) + "\r\n";
        QCOMPARE(text.str(), expected);
    }

private:
    void Select(const std::vector<int>& rows) {
        // Clears first and then selects whole rows one by one, so exactly the given rows end up
        // selected.
        m_list->clearSelection();
        for (int row : rows)
            m_list->selectionModel()->select(m_list->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<MainWindowFixture> m_f;
    CAnsweringDialogs* m_dialogs = nullptr;
    CFileListView* m_list = nullptr;
};

QTEST_MAIN(FileCommandsTest)
#include "filecommands_qtest.moc"
