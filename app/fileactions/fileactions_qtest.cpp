// The file commands and the results list's context menu on the offscreen
// platform: stub programs on PATH record their arguments, a stand-in file
// manager on this test's own session bus records its calls.
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QStringListModel>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/fileuri.h"
#include "core/tovrindoc.h"
#include "fileactions/copytodlg.h"
#include "fileactions/executecommanddlg.h"
#include "fileactions/fileactiondialogs.h"
#include "fileactions/fileactions.h"
#include "fileactions/overwritedlg.h"
#include "host/headlessapp.h"
#include "host/strings.h"
#include "qttext.h"
#include "zip/zipwriter.h"

namespace fs = std::filesystem;

namespace {

// The names hold a blank, quotes, a shell substitution, backquotes, a line break and a byte that
// is not valid UTF-8. Each must reach a stub as one unchanged argument and must never be run as
// shell code.
const std::vector<std::string> kNames = {"with blank.txt", "it's \"q\".txt", "$(touch PWNED).txt",
                                         "`x`.txt", "line\nbreak.txt", "bytes\xff.txt"};

// An in-memory results list. RowCells gives two columns, name then folder, and RerunSearch only
// counts its calls so the tests can check for reruns.
class CTestRows : public CResultRows {
public:
    int GetCount() const override { return int(m_rows.size()); }
    std::vector<int> GetSelectedRows() const override { return m_selected; }
    int GetFocusedRow() const override { return m_focused; }
    SelectedFile GetRow(int row) const override { return m_rows[std::size_t(row)]; }
    std::vector<std::string> RowCells(int row) const override {
        return {m_rows[std::size_t(row)].name, m_rows[std::size_t(row)].folder};
    }
    void RerunSearch() override { ++m_reruns; }

    std::vector<SelectedFile> m_rows;
    std::vector<int> m_selected;
    int m_focused = -1;
    int m_reruns = 0;
};

// Answers every question from its public fields and records what it was asked. It also serves as
// its own overwrite question, which always answers yes.
class CTestDialogs : public CFileActionDialogs, public COverwriteQuestion {
public:
    std::optional<std::string> AskCopyDestination(QWidget*, const std::string&) override { return m_destination; }
    COverwriteQuestion& OverwriteQuestion(QWidget*) override { return *this; }
    OverwriteAnswer Ask(const std::string&) override { return OverwriteAnswer::yes; }
    std::optional<RunCommandOptions> AskRunCommand(QWidget*) override { return std::nullopt; }
    std::optional<std::string> AskExportFile(QWidget*, const std::string& proposed) override {
        m_proposed = proposed;
        return m_export;
    }
    bool ConfirmTrash(QWidget*, const std::vector<std::string>& paths) override {
        m_trashAsked = paths;
        return m_trash;
    }
    std::optional<std::string> m_destination, m_export;
    std::string m_proposed;
    std::vector<std::string> m_trashAsked;
    bool m_trash = true;
};

std::string Read(const std::string& path) {
    // Reads in binary mode so that NUL separators and raw name bytes come back unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The arguments a stub received: NUL-separated in its log.
std::vector<std::string> Args(const std::string& log) {
    std::vector<std::string> args;
    const std::string text = Read(log);
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t nul = text.find('\0', from);
        // Trailing bytes with no NUL after them are ignored, so only complete arguments are
        // returned.
        if (nul == std::string::npos) break;
        args.push_back(text.substr(from, nul - from));
        from = nul + 1;
    }
    return args;
}

}  // namespace

class FileActionsQTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh temporary root, holding the settings files, XDG folders, stub
    // programs and indexed files, so nothing outside it is read or written.
    void init() {
        m_dir.reset(new QTemporaryDir);
        m_root = m_dir->path().toStdString() + "/";
        for (const char* sub : {"config", "data", "cache", "tmp", "bin", "logs", "docs", "other"})
            fs::create_directories(m_root + sub);
        qputenv("TOVRIN_USER_SETTINGS", QByteArray::fromStdString(m_root + "user.reg"));
        qputenv("TOVRIN_MACHINE_SETTINGS", QByteArray::fromStdString(m_root + "machine.reg"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_root + "config"));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_root + "data"));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_root + "cache"));
        // EDITOR carries an argument of its own, so the editor stub is expected to receive
        // "--wait" before the path.
        qputenv("EDITOR", "myeditor --wait");
        for (const char* stub : {"xdg-open", "lp", "myeditor"}) {
            const std::string path = m_root + "bin/" + stub;
            // Each stub writes every argument followed by a NUL into a .tmp file, then renames it
            // to the log. Because the log only appears once it is complete, a wait on its
            // existence never reads half a log.
            std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" << m_root
                                << "logs/" << stub << ".tmp\"\nmv \"" << m_root << "logs/" << stub << ".tmp\" \""
                                << m_root << "logs/" << stub << "\"\n";
            fs::permissions(path, fs::perms::owner_all);
        }
        // PATH is saved on the first init only, so later tests put their own bin folder in front
        // of the original PATH rather than in front of an earlier test's.
        if (m_savedPath.isEmpty()) m_savedPath = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(m_root + "bin:") + m_savedPath);
        m_app.reset(new CHeadlessApp);
        m_app->SetTempDir(m_root + "tmp/");
        m_app->SetIndexPath(m_root + "data");

        for (const std::string& name : kNames) std::ofstream(m_root + "docs/" + name) << name;
        std::ofstream(m_root + "other/far.txt") << "far";
        std::ofstream(m_root + "m.txt") << "member";
        QVERIFY(AddFilesToZipArchive({m_root + "m.txt"}, m_root + "docs/box.zip", ""));
        // The file is removed after zipping, so m.txt exists only inside box.zip.
        fs::remove(m_root + "m.txt");
        m_doc.reset(new CTovrinDoc);
        m_doc->m_index.AddInclude((m_root + "docs/*").c_str());
        m_doc->m_index.AddInclude((m_root + "other/*").c_str());
        // The index is built over docs and other so that FindFile in Row finds the records.
        m_doc->m_index.Build();

        m_rows = CTestRows();
        // Rows 0 to 5 are the kNames files in order, and row 6, at index kNames.size(), is the
        // archive member.
        for (const std::string& name : kNames) AddRow("docs/", name);
        AddRow("docs/", "box.zip/m.txt");
        m_actions.reset(new CFileActions(m_rows, *m_doc, m_dialogs, nullptr));
    }
    void cleanup() {
        // The actions object goes first so that its extracted copies are deleted while the
        // temporary root still exists.
        m_actions.reset();
        m_doc.reset();
        m_app.reset();
        if (m_fileManager) {
            // The fake file manager is killed so that its bus name does not carry over into the
            // next test.
            m_fileManager->kill();
            m_fileManager->waitForFinished();
            m_fileManager.reset();
        }
        // QTemporaryDir cannot name the file whose name is not UTF-8.
        fs::remove_all(m_root);
        m_dir.reset();
    }

    // Launch, Print and Edit start their program with the path as one
    // argument; Launch needs the focused row selected, Print does not.
    void actionsStartTheirProgramWithThePath() {
        for (int row = 0; row < int(kNames.size()); ++row) {
            // For each name, the row is both focused and selected, and Open, Print and Edit must
            // each pass the path as a single argument.
            const std::string path = m_rows.m_rows[std::size_t(row)].path;
            m_rows.m_focused = row;
            m_rows.m_selected = {row};
            struct Step {
                void (CFileActions::*run)();
                const char* stub;
                std::vector<std::string> args;
            } const steps[] = {{&CFileActions::OpenFocusedFile, "xdg-open", {path}},
                               {&CFileActions::PrintFocusedFile, "lp", {path}},
                               {&CFileActions::EditFocusedFile, "myeditor", {"--wait", path}}};
            for (const Step& s : steps) {
                const std::string log = m_root + "logs/" + s.stub;
                fs::remove(log);
                (m_actions.get()->*s.run)();
                // The stub writes its log after the action has returned, so the check polls until
                // the log exists.
                QTRY_VERIFY(fs::exists(log));
                QCOMPARE(Args(log), s.args);
            }
        }
        // With nothing selected but row 5 still focused, Launch is refused while Print goes ahead.
        m_rows.m_selected = {};
        fs::remove(m_root + "logs/xdg-open");
        fs::remove(m_root + "logs/lp");
        QVERIFY(!m_actions->CanLaunch());
        m_actions->OpenFocusedFile();
        m_actions->PrintFocusedFile();
        QTRY_VERIFY(fs::exists(m_root + "logs/lp"));
        QVERIFY(!fs::exists(m_root + "logs/xdg-open"));
        // No PWNED file appears, either next to the names or in the working directory, so "$(touch
        // PWNED)" reached its stub as plain text.
        QVERIFY(!fs::exists(m_root + "docs/PWNED") && !fs::exists("PWNED"));
    }

    // A member is opened through a read-only copy, which goes with the
    // actions object (the program's end).
    void membersOpenThroughACopyRemovedAtTheEnd() {
        const int member = int(kNames.size());
        m_rows.m_focused = member;
        m_rows.m_selected = {member};
        QVERIFY(!m_actions->CanEdit());
        m_actions->OpenFocusedFile();
        QTRY_VERIFY(fs::exists(m_root + "logs/xdg-open"));
        const std::vector<std::string> args = Args(m_root + "logs/xdg-open");
        QCOMPARE(args.size(), std::size_t(1));
        // rfind with position 0 tests for a prefix: the copy must lie in the application's temp
        // folder.
        QVERIFY(args[0].rfind(m_root + "tmp/", 0) == 0);
        QCOMPARE(Read(args[0]), std::string("member"));
        // Destroying the actions object deletes the copy it handed out.
        m_actions.reset();
        QVERIFY(!fs::exists(args[0]));
    }

    void contextMenuOffersTheDesignedActions() {
        // Rows 0 and 1 are plain files in one folder, so every item is present. Properties is
        // missing because no file manager is on the bus yet.
        m_rows.m_selected = {0, 1};
        std::unique_ptr<QMenu> menu(m_actions->CreateContextMenu(nullptr));
        QVERIFY(menu);
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        QCOMPARE(texts, QStringList({"&Open", "&Edit", "&Print", "&Quick View", "Open Containing &Folder", "&Copy",
                                     "Copy P&ath", "Move to &Trash"}));

        // With a file manager on the bus, Properties appears and both calls
        // reach it with the files' URIs.
        StartFileManager();
        menu.reset(m_actions->CreateContextMenu(nullptr));
        QCOMPARE(menu->actions().last()->text(), QString("P&roperties"));
        // OpenContainingFolder passes the selected files themselves to ShowItems, so their own
        // URIs appear in the log, not their folders' URIs.
        m_actions->OpenContainingFolder();
        m_actions->ShowProperties();
        QTRY_COMPARE(Read(m_root + "logs/fm").size() > 0, true);
        const std::string uri0 = FileUriOf(0);
        QCOMPARE(Read(m_root + "logs/fm"), "ShowItems " + uri0 + " " + FileUriOf(1) + "\nShowItemProperties " + uri0 +
                                               " " + FileUriOf(1) + "\n");

        // Two folders: 40041 and no menu.
        m_rows.m_rows.push_back(Row("other/", "far.txt"));
        // The selection spans folder record 1 (docs) and record 2 (other).
        m_rows.m_selected = {0, int(m_rows.m_rows.size()) - 1};
        // Earlier messages are cleared so that only the 40041 text is compared.
        m_app->ClearMessages();
        QVERIFY(!m_actions->CreateContextMenu(nullptr));
        QCOMPARE(m_app->GetMessageTexts(), std::vector<std::string>{LoadAppString(40041)});
    }

    // Without a file manager the folder opens with xdg-open.
    void containingFolderFallsBackToXdgOpen() {
        // Only the member is selected. Without a file manager, the folder holding its archive,
        // with no trailing slash, is what xdg-open receives.
        m_rows.m_selected = {int(kNames.size())};
        m_actions->OpenContainingFolder();
        QTRY_VERIFY(fs::exists(m_root + "logs/xdg-open"));
        QCOMPARE(Args(m_root + "logs/xdg-open"), std::vector<std::string>{m_root + "docs"});
    }

    void copyAndCopyPathFillTheClipboard() {
        // Row 5 is the name with the byte that is not UTF-8.
        m_rows.m_selected = {0, 5};
        m_actions->CopySelection();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // The URI list ends every URI with CR LF, the last one included.
        QCOMPARE(data->data("text/uri-list").toStdString(), FileUriOf(0) + "\r\n" + FileUriOf(5) + "\r\n");
        m_actions->CopySelectedPaths();
        QCOMPARE(QApplication::clipboard()->text(),
                 QString::fromStdString(m_rows.m_rows[0].path + "\r\n" + m_root + "docs/bytes\xc3\xbf.txt"));
        // The list: every row with one selected, CR LF after each and no
        // other line break (a name's own shows as the replacement character).
        m_rows.m_selected = {1};
        m_actions->CopyListToClipboard();
        QCOMPARE(QApplication::clipboard()->text().count("\r\n"), qsizetype(m_rows.m_rows.size()));
        // Both counts equal the row count, so every LF belongs to a CR LF and the line break
        // inside a name was replaced.
        QCOMPARE(QApplication::clipboard()->text().count("\n"), qsizetype(m_rows.m_rows.size()));
        QVERIFY(QApplication::clipboard()->text().contains(QString::fromUtf16(u"line\uFFFDbreak.txt")));
    }

    // Move to Trash asks first, then the file goes, its record leaves the
    // index (now modified) and the search runs again; a member is never
    // offered.
    void moveToTrashRemovesTheRowAndReruns() {
        m_rows.m_selected = {0, int(kNames.size())};
        // The first attempt is refused: the file must stay and no rerun may happen.
        m_dialogs.m_trash = false;
        m_actions->MoveSelectionToTrash();
        m_actions->RemoveVanishedFiles();
        QVERIFY(fs::exists(m_rows.m_rows[0].path));
        QCOMPARE(m_rows.m_reruns, 0);
        // Only row 0 is offered, because the member row was dropped before the question.
        QCOMPARE(m_dialogs.m_trashAsked, std::vector<std::string>{m_rows.m_rows[0].path});

        m_dialogs.m_trash = true;
        QVERIFY(!m_doc->IsModified());
        m_actions->MoveSelectionToTrash();
        m_actions->RemoveVanishedFiles();
        QVERIFY(!fs::exists(m_rows.m_rows[0].path));
        // The trash lies under XDG_DATA_HOME, which points to the data folder.
        QVERIFY(fs::exists(m_root + "data/Trash/files/with blank.txt"));
        QCOMPARE(m_rows.m_reruns, 1);
        QVERIFY(m_doc->IsModified());
        // FindFile returns 0 once the record has left the index.
        QCOMPARE(m_doc->FindFile(m_rows.m_rows[0].path), DWORD(0));
    }

    void exportWritesTheListIntoTheChosenFile() {
        m_dialogs.m_export = m_root + "out/list.txt";
        fs::create_directories(m_root + "out");
        m_rows.m_selected = {0, 4};
        m_actions->ExportFileList();
        // With no export folder remembered, the proposal is placed in the index's folder, data.
        QCOMPARE(m_dialogs.m_proposed, m_root + "data/FileList.txt");
        const std::string folder = m_rows.m_rows[0].folder;
        QCOMPARE(Read(m_root + "out/list.txt"),
                 "with blank.txt\t" + folder + "\r\nline\xEF\xBF\xBD" "break.txt\t" + folder + "\r\n");
        m_actions->ExportFileList();
        // The second export proposes the folder where the first file was written.
        QCOMPARE(m_dialogs.m_proposed, m_root + "out/FileList.txt");
    }

    // A name typed without an extension gets ".txt"; one with its own keeps it.
    void exportDialogGivesTxtToABareName() {
        fs::create_directories(m_root + "out");
        CQtFileActionDialogs dialogs;
        for (auto [typed, chosen] : {std::pair{"mylist", "mylist.txt"}, std::pair{"mylist.csv", "mylist.csv"},
                                     std::pair{"mylist.txt", "mylist.txt"}}) {
            // The zero-delay timer fires once the file dialog's own event loop runs; it then types
            // the name into the dialog's file name field and accepts.
            QTimer::singleShot(0, [typed] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                QVERIFY(name);
                name->setText(typed);
                static_cast<QDialog*>(dialog)->accept();
            });
            const std::optional<std::string> path = dialogs.AskExportFile(nullptr, m_root + "out/FileList.txt");
            QVERIFY2(path, typed);
            QCOMPARE(QString::fromStdString(*path), QString::fromStdString(m_root + "out/" + chosen));
        }
    }

    void overwriteDialogAnswersAndCopyToDestination() {
        struct Case {
            const char* button;
            OverwriteAnswer answer;
        } const cases[] = {{"Yes", OverwriteAnswer::yes}, {"No", OverwriteAnswer::no},
                           {"All", OverwriteAnswer::all}, {"Cancel", OverwriteAnswer::cancel}};
        for (const Case& c : cases) {
            // A fresh dialog is used for each button, and exec's result is turned into an answer
            // by AnswerOf.
            COverwriteDlg dialog("/x\nAlready exists!\nDo you wish to overwrite it?", nullptr);
            QTimer::singleShot(0, &dialog, [&] { dialog.findChild<QPushButton*>(c.button)->click(); });
            QCOMPARE(COverwriteDlg::AnswerOf(dialog.exec()), c.answer);
        }
        CCopyToDlg copyTo("/start/folder", nullptr);
        // The start folder is shown with a slash appended, ready for a name to be typed after it.
        QCOMPARE(copyTo.PathField()->text(), QString("/start/folder/"));
        copyTo.PathField()->setText("sub dir/new.zip");
        // A relative path is joined to the start folder, while an absolute one is kept as typed.
        QCOMPARE(copyTo.GetDestination(), std::string("/start/folder/sub dir/new.zip"));
        copyTo.PathField()->setText("/abs/t");
        QCOMPARE(copyTo.GetDestination(), std::string("/abs/t"));

        // Typing offers the entries of the folder being typed, raw names too.
        copyTo.PathField()->setText(QString::fromStdString(m_root));
        // Typing, unlike setText, emits textEdited, so the completion model gets filled with the
        // entries of docs.
        QTest::keyClicks(copyTo.PathField(), "docs/b");
        auto* names = qobject_cast<QStringListModel*>(copyTo.PathField()->completer()->model());
        QVERIFY(names);
        // A raw name appears through FromPath, so completion also covers names that are not UTF-8.
        QVERIFY(names->stringList().contains(FromPath(m_root + "docs/bytes\xff.txt")));
        QVERIFY(names->stringList().contains(FromPath(m_root + "docs/box.zip")));
    }

    // Save and Delete keep the history sorted without case; an empty command
    // is never stored.
    void executeCommandDialogKeepsTheHistory() {
        {
            // The inner block destroys the first dialog, so the second has to read the history
            // back from the file.
            CExecuteCommandDlg dialog(nullptr);
            QVERIFY(dialog.PauseBox()->isChecked() && dialog.PreviewBox()->isChecked());
            // Of these four, the empty command is not stored, and "WC -L %F" matches "wc -l %F"
            // without case and adds nothing.
            for (const char* command : {"wc -l %F", "cp %F /b/", "", "WC -L %F"}) {
                dialog.Combo()->setEditText(command);
                dialog.OnSaveCurrentCommand();
            }
            dialog.Combo()->setEditText("cp %F /b/");
            dialog.OnDeleteCurrentCommand();
            dialog.Combo()->setEditText("ls %D");
            dialog.OnSaveCurrentCommand();
            dialog.SingleBox()->setChecked(true);
            QCOMPARE(dialog.GetOptions().command, std::string("ls %D"));
            QVERIFY(dialog.GetOptions().singleExecution);
        }
        CExecuteCommandDlg again(nullptr);
        QStringList items;
        for (int i = 0; i < again.Combo()->count(); ++i) items << again.Combo()->itemText(i);
        // The history is sorted without case, so "ls %D" comes before "wc -l %F".
        QCOMPARE(items, QStringList({"ls %D", "wc -l %F"}));
        // Single is not remembered from the first dialog.
        QVERIFY(!again.SingleBox()->isChecked());

        // A typed prefix of a saved command runs as typed: no saved command
        // is completed into it ("ls" and Enter ran "ls %D").
        again.show();
        QApplication::setActiveWindow(&again);
        // The window must be active for the key clicks to reach the combo's line edit.
        QVERIFY(QTest::qWaitForWindowActive(&again));
        again.Combo()->lineEdit()->clear();
        again.Combo()->setFocus();
        QTest::keyClicks(again.Combo()->lineEdit(), "ls");
        // With the completer removed, the field keeps exactly what was typed.
        QCOMPARE(again.Combo()->currentText(), QString("ls"));
        QTest::keyClick(again.Combo()->lineEdit(), Qt::Key_Return);
        // Enter accepts the dialog, and the command is the typed "ls" rather than a saved one.
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(again.GetOptions().command, std::string("ls"));
    }

private:
    SelectedFile Row(const std::string& folder, const std::string& name) {
        SelectedFile f;
        f.path = m_root + folder + name;
        // The folder argument ends in "/", which is cut for the folder field. Example: "docs/"
        // gives the root followed by "docs".
        f.folder = m_root + folder.substr(0, folder.size() - 1);
        f.name = name;
        f.record = m_doc->FindFile(f.path);
        // These folder records are values chosen by the test, 1 for docs and 2 for anything else,
        // enough to make two folders differ.
        f.folderRecord = folder == "docs/" ? 1 : 2;
        return f;
    }
    void AddRow(const std::string& folder, const std::string& name) { m_rows.m_rows.push_back(Row(folder, name)); }
    std::string FileUriOf(int row) const { return FileUri(m_rows.m_rows[std::size_t(row)].path); }
    void StartFileManager() {
        m_fileManager.reset(new QProcess);
        // The environment variable FAKE_FILE_MANAGER names the program to start, and its one
        // argument is the log it appends to.
        m_fileManager->start(qEnvironmentVariable("FAKE_FILE_MANAGER"), {QString::fromStdString(m_root + "logs/fm")});
        QVERIFY(m_fileManager->waitForStarted());
        // Polling waits until the name is registered on the session bus, so that the checks that
        // follow find the file manager.
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.FileManager1"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_root;
    QByteArray m_savedPath;
    std::unique_ptr<CHeadlessApp> m_app;
    std::unique_ptr<CTovrinDoc> m_doc;
    CTestRows m_rows;
    CTestDialogs m_dialogs;
    std::unique_ptr<CFileActions> m_actions;
    std::unique_ptr<QProcess> m_fileManager;
};

QTEST_MAIN(FileActionsQTest)
#include "fileactions_qtest.moc"
