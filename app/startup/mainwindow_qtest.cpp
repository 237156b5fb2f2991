// The main window on a small index: a search from the Search dialog, the
// list and the contents pane, stepping through hits and files, the dialog's
// history and templates, archive members, what comes back after a restart,
// and closing during a build.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

#include <algorithm>
#include <fstream>
#include <vector>

#include "contents/contentsview.h"
#include "core/commandids.h"
#include "core/searchhistory.h"
#include "core/searchtemplates.h"
#include "criteria/searchcriteria.h"
#include "host/strings.h"
#include "list/filelistview.h"
#include "mainwindowfixture.h"
#include "whenmodal.h"
#include "search/searchdialog.h"
#include "search/searchpanes.h"
#include "zip/zipwriter.h"

namespace {

// Runs fn on the Search dialog once it is open, then closes it with OK.
void OnSearchDialog(std::function<void(CSearchDlg&)> fn, bool ok = true) {
    // The lambda runs only when the event loop next turns, and that happens inside the modal loop
    // of the dialog that the following call opens. So OnSearchDialog must be called before the
    // command or open that shows the dialog. fn and ok are captured by value because this function
    // returns long before the lambda runs.
    QTimer::singleShot(0, [fn, ok] {
        // At that moment the active modal widget must be the Search dialog. If it is not, QVERIFY
        // records a failure and returns from the lambda.
        auto* dialog = qobject_cast<CSearchDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        fn(*dialog);
        // With ok, the dialog is accepted and the search runs on whatever fn set in it; otherwise
        // it is rejected and the criteria stay as they were.
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

// Searches every push button below the dialog for one whose text matches exactly, and clicks the
// first such button. If none matches, the test fails with the text as its message.
void Click(QWidget& dialog, const char* text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QLatin1String(text)) return b->click();
    QFAIL(text);
}

// Byte strings compared as text, so a failure shows both.
QString S(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }

std::string Rows(CFileListView* list) {
    std::string out;
    for (int r = 0; r < list->List().GetCount(); ++r)
        out += (r ? " " : "") + list->List().GetFileName(r);
    return out;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Every test starts from a freshly started fixture with its own index and folder.
    void init() {
        m_f = MainWindowFixture::Started();
    }
    // The fixture is stopped before it is released. The working directory is then set back to the
    // one saved at construction, because some tests move it with QDir::setCurrent.
    void cleanup() {
        m_f->Stop();
        m_f.reset();
        QDir::setCurrent(m_home);
    }

    // With no pending search, opening the index brings up the Search dialog; OnSearchDialog types
    // "cat" there and presses OK.
    void searchFromTheDialogShowsTheFirstHit() {
        OnSearchDialog([](CSearchDlg& d) { d.PhraseBox()->setEditText("cat"); });
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        CFileListView* list = m_f->m_app->ListPane();
        CContentsView* pane = m_f->m_app->ContentsPane();
        // Three of the corpus files hold "cat", listed in this order, and the first row gets the
        // focus.
        QCOMPARE(Rows(list), std::string("alpha.txt beta.txt gamma.htm"));
        QCOMPARE(list->GetFocusedItem(), 0);
        QCOMPARE(m_f->m_app->Document()->GetCurrentFile(), m_f->m_corpus + "alpha.txt");
        // Outline mode: only the lines with a hit; the first hit selected.
        QCOMPARE(std::string(pane->GetTextView()), std::string("the cat sat here\nanother cat line\n"));
        QCOMPARE(pane->GetSelectedText(), std::string("cat"));
        // "the " is four characters long, so the first "cat" of the outline text starts at offset
        // 4.
        QCOMPARE(pane->GetSelStart(), std::size_t(4));
        const QString status = m_f->m_app->Frame()->GetStatusText();
        QVERIFY2(status.startsWith("alpha.txt  Modified: "), qPrintable(status));
        // "File 1 of 3" gives the focused row's position among the three rows.
        QVERIFY2(status.endsWith("   Size 54   Attributes(a)   File 1 of 3"), qPrintable(status));
        // The phrase accepted in the dialog becomes the newest history entry.
        QCOMPARE(LoadSearchHistory().front(), std::string("cat"));
    }

    // Find Next and Find Previous move through the hits of the current file, then on to the next
    // or previous file in the list.
    void findNextStepsThroughHitsThenFiles() {
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        CCommandTable& commands = m_f->m_app->Frame()->Commands();
        CContentsView* pane = m_f->m_app->ContentsPane();
        CTovrinDoc* doc = m_f->m_app->Document();
        struct Step {
            unsigned command;
            const char* file;
            std::size_t selStart;
            const char* status;
        };
        // Offsets are into the outline text. For alpha.txt, "the cat sat here\n" is 17 characters
        // and "another " is 8, so its second hit is at 25. The fourth Find Next, made at the last
        // hit, stays in gamma.htm with "Text not found". Find Previous then walks back to
        // alpha.txt's first hit at 4.
        const Step steps[] = {
            {cmd::kSearchFindNext, "alpha.txt", 25, "cat found - press F3 for next occurrence"},
            {cmd::kSearchFindNext, "beta.txt", 13, "cat found - press F3 for next occurrence"},
            {cmd::kSearchFindNext, "gamma.htm", 2, "cat found - press F3 for next occurrence"},
            {cmd::kSearchFindNext, "gamma.htm", 0, "Text not found"},
            {cmd::kSearchFindPrevious, "gamma.htm", 2, "cat found - press F3 for next occurrence"},
            {cmd::kSearchFindPrevious, "beta.txt", 13, "cat found - press F3 for next occurrence"},
            {cmd::kSearchFindPrevious, "alpha.txt", 25, "cat found - press F3 for next occurrence"},
            {cmd::kSearchFindPrevious, "alpha.txt", 4, "cat found - press F3 for next occurrence"},
        };
        for (const Step& s : steps) {
            QVERIFY(commands.Execute(s.command));
            QCOMPARE(S(doc->GetCurrentFile()), S(m_f->m_corpus + s.file));
            // When nothing is found, the selection is not checked, so the 0 in that step is never
            // compared.
            if (std::string(s.status) != "Text not found") {
                QCOMPARE(pane->GetSelStart(), s.selStart);
                QCOMPARE(pane->GetSelectedText(), std::string("cat"));
            }
            QCOMPARE(m_f->m_app->Frame()->GetStatusText(), QString(s.status));
        }
    }

    void htmlShowsWithoutMarkupAndOutlineCanBeSwitchedOff() {
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        CFileListView* list = m_f->m_app->ListPane();
        CContentsView* pane = m_f->m_app->ContentsPane();
        // Row 2 is gamma.htm, the third file.
        list->SelectItem(2);
        QCOMPARE(m_f->m_app->Document()->GetCurrentFile(), m_f->m_corpus + "gamma.htm");
        QCOMPARE(S(std::string(pane->GetTextView())), S("a cat & a dog"));
        // With outline off, the pane shows the whole file and not just the lines with hits.
        pane->SetOutlineFlag(false);
        list->SelectItem(0);
        QCOMPARE(std::string(pane->GetTextView()),
                 std::string("first line\nthe cat sat here\nno match\nanother cat line\n"));
        // "first line\n" is 11 characters and "the " is 4, so the first hit in the full text
        // starts at 15.
        QCOMPARE(pane->GetSelStart(), std::size_t(15));
    }

    void refinementKeepsTheEarlierResultsAndSyntaxIsChecked() {
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        CFileListView* list = m_f->m_app->ListPane();
        // A phrase that begins with '|' keeps the three earlier rows and adds what it finds
        // itself, here delta.txt.
        OnSearchDialog([](CSearchDlg& d) { d.PhraseBox()->setEditText("|dog"); });
        QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kSearchFind));
        QCOMPARE(Rows(list), std::string("alpha.txt beta.txt delta.txt gamma.htm"));
        // Each phrase is badly formed in its own way. The first message shown must be the
        // application string of the id paired with it; the numbers are used here only as ids.
        for (auto [phrase, id] : {std::pair{"(cat |)", 40055u}, std::pair{"cat )", 40056u},
                                  std::pair{"cat <(dog)", 40057u}, std::pair{"((cat)", 40058u}}) {
            m_f->m_presenter->m_texts.clear();
            OnSearchDialog([phrase](CSearchDlg& d) { d.PhraseBox()->setEditText(phrase); });
            QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kSearchFind));
            // The phrase is passed as the message, so a failure shows which phrase it was.
            QVERIFY2(!m_f->m_presenter->m_texts.empty(), phrase);
            QCOMPARE(m_f->m_presenter->m_texts.front(), LoadAppString(id));
        }
    }

    void archiveMembersAndOddNamesShow() {
        const std::string folder = m_f->m_dir.path().toStdString() + "/zipped/";
        QDir().mkpath(QString::fromStdString(folder));
        // inner.txt is zipped into box.zip and then removed, so "zebra" exists only as an archive
        // member.
        std::ofstream(folder + "inner.txt") << "a zebra inside\n";
        // A file name with a line feed in it, used by the last check below.
        std::ofstream(folder + "two\nlines.txt") << "a yak\n";
        QVERIFY(AddFilesToZipArchive({folder + "inner.txt"}, folder + "box.zip", ""));
        QFile::remove(QString::fromStdString(folder + "inner.txt"));
        CTovrinDoc* doc = m_f->m_app->Document();
        // Zip is set to 1 before the build. The checks below expect the member to be listed, and
        // opened, as box.zip/inner.txt.
        doc->m_index.SetZip(1);
        doc->m_index.AddInclude((folder + "*").c_str());
        doc->m_index.Build();
        const std::string zipIndex = folder + "zipped.Tov";
        QVERIFY(doc->DoSave(zipIndex));
        CContentsView* pane = m_f->m_app->ContentsPane();
        // A single word and a quoted phrase must both find the member. Each pass reopens the index
        // with its own pending search.
        for (const char* phrase : {"zebra", "\"zebra inside\""}) {
            m_f->m_app->SetPendingSearch(phrase, false);
            QVERIFY(m_f->m_app->OpenDocumentFile(zipIndex));
            QCOMPARE(Rows(m_f->m_app->ListPane()), std::string("inner.txt"));
            // The current file is the archive's path followed by the member's name, as if the
            // archive were a folder.
            QCOMPARE(S(doc->GetCurrentFile()), S(folder + "box.zip/inner.txt"));
            QCOMPARE(S(std::string(pane->GetTextView())), S("a zebra inside\n"));
            QCOMPARE(pane->GetSelectedText(), std::string("zebra"));
        }
        // A line feed in a name keeps the row on one line.
        m_f->m_app->SetPendingSearch("yak", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(zipIndex));
        QAbstractItemModel* model = m_f->m_app->ListPane()->model();
        // The list shows U+FFFD where the name had its line feed.
        QCOMPARE(model->data(model->index(0, 0)).toString(), QString::fromUtf16(u"two\uFFFDlines.txt"));
    }

    // Name patterns are matched against the names' own bytes, so a letter
    // beyond ASCII finds its files, and the dialog shows it back as typed.
    void accentedNamePatternsFindTheirFiles() {
        // The folder and file names are written as UTF-8 bytes; the cases type the same letters as
        // UTF-16.
        const std::string folder = m_f->m_dir.path().toStdString() + "/R\xC3\xA9sum\xC3\xA9s/";
        QDir().mkpath(QString::fromUtf8(folder.c_str()));
        std::ofstream(folder + "caf\xC3\xA9.txt") << "a cat here\n";
        std::ofstream(folder + "plain.txt") << "a cat too\n";
        CTovrinDoc* doc = m_f->m_app->Document();
        doc->m_index.AddInclude((folder + "*").c_str());
        doc->m_index.Build();
        const std::string index = m_f->m_dir.path().toStdString() + "/accents.Tov";
        QVERIFY(doc->DoSave(index));
        struct Case {
            const char* field;
            const char16_t* typed;
            const char* rows;
            const char16_t* shown;  // at the next open, as the criteria keep it
        } cases[] = {
            {"File Name", u"caf\u00E9*", "caf\xC3\xA9.txt", u"caf\u00E9*"},
            {"Folder Name", u"R\u00E9sum\u00E9s", "caf\xC3\xA9.txt plain.txt", u"*/R\u00E9sum\u00E9s/"},
        };
        for (const Case& c : cases) {
            // c is captured by value because the lambda runs later, inside the dialog that the
            // open brings up.
            OnSearchDialog([c](CSearchDlg& d) {
                d.PhraseBox()->setEditText("cat");
                // Both name fields are cleared, so only this case's field narrows the search.
                d.Field("File Name")->clear();
                d.Field("Folder Name")->clear();
                d.Field(c.field)->setText(QString::fromUtf16(c.typed));
            });
            QVERIFY(m_f->m_app->OpenDocumentFile(index));
            QCOMPARE(S(Rows(m_f->m_app->ListPane())), S(c.rows));
            // The second dialog is only looked at and then rejected. The Find command below serves
            // just to show it, and nothing is searched again.
            OnSearchDialog([c](CSearchDlg& d) {
                QCOMPARE(d.Field(c.field)->text(), QString::fromUtf16(c.shown));
            }, false);
            QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kSearchFind));
        }
    }

    // An index built in its folder with drive-relative roots, and the whole
    // folder moved, as a disc is mounted elsewhere: from there the window
    // shows its hits, near filter and archive members included, and an
    // update finds what was added.
    void aMovedIndexWithRelativeRootsWorksFromItsNewFolder() {
        // The index is built with cwd-relative roots in staging, and then the whole folder is
        // renamed under media/you.
        const std::string root = m_f->m_dir.path().toStdString();
        const std::string staging = root + "/staging";
        const std::string moved = root + "/media/you/DISC";
        QVERIFY(QDir().mkpath(QString::fromStdString(staging + "/docs")));
        std::ofstream(staging + "/docs/2025.txt") << "turnover rose in the northern region\n";
        std::ofstream(staging + "/docs/2026.txt") << "turnover fell, the northern office closed\n";
        std::ofstream(staging + "/memo.txt") << "quarterly turnover unchanged\n";
        // memo.txt is zipped into docs/memos.zip and then removed, so "quarterly" is found only
        // inside the archive.
        QVERIFY(AddFilesToZipArchive({staging + "/memo.txt"}, staging + "/docs/memos.zip", ""));
        QVERIFY(QFile::remove(QString::fromStdString(staging + "/memo.txt")));
        QVERIFY(QDir::setCurrent(QString::fromStdString(staging)));
        CTovrinDoc* doc = m_f->m_app->Document();
        doc->m_index.SetZip(1);
        doc->m_index.AddInclude("docs/*");
        doc->m_index.Build();
        QVERIFY(doc->DoSave(staging + "/Reports.Tov"));
        QVERIFY(QDir::setCurrent(m_home));
        // The parent folders must exist before the rename, which does not create them.
        QVERIFY(QDir().mkpath(QString::fromStdString(root + "/media/you")));
        QVERIFY(QDir().rename(QString::fromStdString(staging), QString::fromStdString(moved)));
        // From the moved folder, the current file is expected as the same relative path, such as
        // docs/2025.txt.
        QVERIFY(QDir::setCurrent(QString::fromStdString(moved)));

        struct Case {
            const char* phrase;
            const char* rows;
            const char* file;
            const char* text;
        };
        // "turnover" is in all three files. The quoted phrase needs the two words side by side,
        // which only 2025.txt has. "quarterly" is only in the archive member.
        const Case cases[] = {
            {"turnover", "2025.txt 2026.txt memo.txt", "docs/2025.txt",
             "turnover rose in the northern region\n"},
            {"\"turnover rose\"", "2025.txt", "docs/2025.txt",
             "turnover rose in the northern region\n"},
            {"quarterly", "memo.txt", "docs/memos.zip/memo.txt", "quarterly turnover unchanged\n"},
        };
        CContentsView* pane = m_f->m_app->ContentsPane();
        for (const Case& c : cases) {
            m_f->m_app->SetPendingSearch(c.phrase, false);
            QVERIFY(m_f->m_app->OpenDocumentFile(moved + "/Reports.Tov"));
            QCOMPARE(Rows(m_f->m_app->ListPane()), std::string(c.rows));
            QCOMPARE(S(doc->GetCurrentFile()), S(c.file));
            QCOMPARE(S(std::string(pane->GetTextView())), S(c.text));
            QVERIFY2(!pane->GetSelectedText().empty(), c.phrase);
        }
        // A file is added after the move. Update must pick it up, and DoSearch reruns the search
        // without reopening the index.
        std::ofstream(moved + "/docs/2027.txt") << "turnover doubled\n";
        doc->m_index.Update();
        doc->SetSearchPhrase("doubled");
        m_f->m_app->SearchDriver()->DoSearch(false);
        QCOMPARE(Rows(m_f->m_app->ListPane()), std::string("2027.txt"));
        QCOMPARE(S(std::string(pane->GetTextView())), S("turnover doubled\n"));
    }

    // Candidates of a near query are checked on several threads, archive
    // members in the window's own: every one is decided as the text says,
    // whatever the mix, and the list holds exactly those that hold the phrase.
    void nearQueriesKeepExactlyTheCandidatesThatHoldThePhrase() {
        const std::string root = m_f->m_dir.path().toStdString() + "/near/";
        QVERIFY(QDir().mkpath(QString::fromStdString(root)));
        // Sixty files, f100.txt to f159.txt, all holding both words.
        for (int i = 0; i < 60; ++i) {
            const std::string name = "f" + std::to_string(100 + i) + ".txt";
            std::ofstream out(root + name);
            // Every file holds both words; a third hold them side by side,
            // some only past a long run of other text.
            const std::string filler(i % 7 == 0 ? 300000 : 40, 'x');
            // For i % 3 == 0, the words stand side by side after the filler. Otherwise the filler
            // separates them, so the file is a candidate but not a hit. For example, i = 21 holds
            // the phrase after the long run, while i = 7 has the long run between the words.
            if (i % 3 == 0) {
                out << filler << " memory barrier here\n";
            } else {
                out << "memory " << filler << " barrier\n";
            }
        }
        // in.txt holds the phrase and out.txt does not. Both live only inside z.zip once the
        // originals are removed.
        std::ofstream(root + "in.txt") << "a memory barrier inside\n";
        std::ofstream(root + "out.txt") << "memory and no barrier\n";
        QVERIFY(AddFilesToZipArchive({root + "in.txt", root + "out.txt"}, root + "z.zip", ""));
        QVERIFY(QFile::remove(QString::fromStdString(root + "in.txt")));
        QVERIFY(QFile::remove(QString::fromStdString(root + "out.txt")));
        CTovrinDoc* doc = m_f->m_app->Document();
        doc->m_index.SetZip(1);
        // The includes are cleared, so the build covers only the near folder.
        doc->m_index.ClearIncludes();
        doc->m_index.AddInclude((root + "*").c_str());
        doc->m_index.Build();
        const std::string index = m_f->m_dir.path().toStdString() + "/near.Tov";
        QVERIFY(doc->DoSave(index));
        m_f->m_app->SetPendingSearch("\"memory barrier\"", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(index));
        std::vector<std::string> rows;
        CFileListView* list = m_f->m_app->ListPane();
        // Full paths are compared after sorting, so the order in which results arrive does not
        // matter.
        for (int r = 0; r < list->List().GetCount(); ++r) rows.push_back(list->List().GetFilePath(r));
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> want;
        // i = 0, 3, …, 57 gives 20 files; with z.zip/in.txt that makes 21 expected rows.
        for (int i = 0; i < 60; i += 3) want.push_back(root + "f" + std::to_string(100 + i) + ".txt");
        want.push_back(root + "z.zip/in.txt");
        std::sort(want.begin(), want.end());
        // Sizes are checked first, so the element loop never reads past either vector.
        QCOMPARE(rows.size(), want.size());
        for (std::size_t i = 0; i < rows.size(); ++i) QCOMPARE(S(rows[i]), S(want[i]));
    }

    void failedOpenNeverLeavesTheWindowNamingAnEmptiedIndex() {
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        CTovrinDoc* doc = m_f->m_app->Document();
        CFileListView* list = m_f->m_app->ListPane();
        const std::string root = m_f->m_dir.path().toStdString();
        // Not even opened: the open index stays, with its lock.
        QVERIFY(QDir().mkpath(QString::fromStdString(root + "/folder.Tov")));
        QVERIFY(!m_f->m_app->OpenDocumentFile(root + "/folder.Tov"));
        QCOMPARE(S(doc->GetPathName()), S(m_f->m_index));
        QCOMPARE(S(doc->GetIndexFilePath()), S(m_f->m_index));
        QVERIFY(doc->HasIndexLock());
        QCOMPARE(Rows(list), std::string("alpha.txt beta.txt gamma.htm"));
        // Damaged part-way: the index is gone, so the window starts afresh.
        QFile whole(QString::fromStdString(m_f->m_index));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(QString::fromStdString(root + "/cut.Tov"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(whole.size() / 2));
        cut.close();
        // Under the message that tells so, the list names none of the
        // records that are gone.
        int rowsUnderTheMessage = -1;
        // m_onShow is called when a message is shown. Only the first call records the row count,
        // because of the -1 guard.
        m_f->m_presenter->m_onShow = [&](const std::string&) {
            if (rowsUnderTheMessage < 0) rowsUnderTheMessage = list->List().GetCount();
        };
        QVERIFY(!m_f->m_app->OpenDocumentFile(root + "/cut.Tov"));
        // The hook is cleared before the locals it captures by reference go out of scope.
        m_f->m_presenter->m_onShow = nullptr;
        QCOMPARE(rowsUnderTheMessage, 0);
        QCOMPARE(S(doc->GetPathName()), S(""));
        QCOMPARE(Rows(list), std::string());
        QCOMPARE(m_f->m_app->Frame()->windowTitle(), QString("Untitled - tovrin"));
    }

    void historyKeepsTwentyAndTemplatesSaveGetAndDelete() {
        // Twenty-five phrases go in, but the dialog lists 20: "cat" first, since it was just
        // searched, then the newest of the rest, "phrase 24".
        for (int i = 0; i < 25; ++i) AddToSearchHistory("phrase " + std::to_string(i));
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        OnSearchDialog(
            [](CSearchDlg& d) {
                QCOMPARE(d.PhraseBox()->count(), 20);
                QCOMPARE(d.PhraseBox()->itemText(0), QString("cat"));
                QCOMPARE(d.PhraseBox()->itemText(1), QString("phrase 24"));
                d.Field("File Name")->setText("*.txt");
                // 3000000000 is above 2147483647 but fits in 32 unsigned bits, which is why the
                // last check compares it as std::uint32_t.
                d.Field("Min")->setText("3000000000");
                // An After value that reads as no date. It is saved with the template and put back
                // by Get.
                d.Field("After")->setText("no date");
                d.TemplateBox()->setEditText("texts");
                Click(d, "SaveTemplate");
            },
            false);
        QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kSearchFind));
        OnSearchDialog(
            [this](CSearchDlg& d) {
                // Index 0 is the blank entry at the top of the template box, so "texts" is at 1.
                QCOMPARE(d.TemplateBox()->findText("texts"), 1);
                d.Field("File Name")->clear();
                d.TemplateBox()->setEditText("texts");
                Click(d, "Get");
                QCOMPARE(d.Field("File Name")->text(), QString("*.txt"));
                QCOMPARE(d.Field("Min")->text(), QString("3000000000"));
                // A date that does not read is told at OK and the dialog stays.
                m_f->m_presenter->m_texts.clear();
                // accept finds the unreadable date, shows one message and leaves the dialog open.
                d.accept();
                QVERIFY(d.isVisible());
                QCOMPARE(m_f->m_presenter->m_texts.size(), std::size_t(1));
                // The date is cleared so that the accept made by OnSearchDialog afterwards goes
                // through.
                d.Field("After")->clear();
                Click(d, "DeleteTemplate");
                QCOMPARE(d.TemplateBox()->findText("texts"), -1);
            },
            true);
        QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kSearchFind));
        // The accepted criteria keep the size and the name pattern that came from the template.
        QCOMPARE(static_cast<std::uint32_t>(m_f->m_app->GetSearchCriteria().MinSize), 3000000000u);
        QCOMPARE(m_f->m_app->GetSearchCriteria().FileName, std::string("*.txt"));
    }

    // The boxes take what is typed as it stands: no entry of the list that
    // begins with it is completed into it. The template box's lost focus
    // gives Enter back to OK. Title and lists as the main window names them.
    void searchDialogBoxesTakeWhatIsTyped() {
        AddToSearchHistory("zz19");
        for (const char* name : {"keepme", "apple", "Text files"}) {
            SearchTemplateFields fields;
            int err = 0;
            // The templates are saved with empty fields; only their names matter here.
            QVERIFY(SaveSearchTemplate(name, fields, err));
        }
        m_f->m_app->SetPendingSearch("cat", false);
        QVERIFY(m_f->m_app->OpenDocumentFile(m_f->m_index));
        const QString keepme = QString::fromStdString(SearchTemplateWritePath("keepme"));
        OnSearchDialog([this, keepme](CSearchDlg& d) {
            // The dialog is made the active window so that focus changes and typed keys reach its
            // boxes.
            QApplication::setActiveWindow(&d);
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QCOMPARE(d.windowTitle(), QString("Searching - corpus.Tov"));
            QStringList templates;
            for (int i = 0; i < d.TemplateBox()->count(); ++i) templates << d.TemplateBox()->itemText(i);
            // "Text files" comes after "keepme", so the sort ignores case; the blank entry comes
            // first.
            QCOMPARE(templates, QStringList({"", "apple", "keepme", "Text files"}));

            QLineEdit* name = d.TemplateBox()->lineEdit();
            name->clear();
            name->setFocus();
            QTest::keyClicks(name, "kee");
            QCOMPARE(d.TemplateBox()->currentText(), QString("kee"));
            m_f->m_presenter->m_texts.clear();
            // Deleting "kee" must leave keepme's file in place and show exactly one message.
            Click(d, "DeleteTemplate");
            QVERIFY(QFile::exists(keepme));
            QCOMPARE(m_f->m_presenter->m_texts.size(), std::size_t(1));

            QTest::keyClicks(name, "Text");
            m_f->m_presenter->m_texts.clear();
            Click(d, "SaveTemplate");
            QVERIFY(m_f->m_presenter->m_texts.empty());  // nothing to replace
            // "Text" lands at index 3, between "keepme" and "Text files", and is not completed
            // into "Text files".
            QCOMPARE(d.TemplateBox()->findText("Text"), 3);  // at its sorted place

            // Typing a name makes Get the default; leaving the box gives it back.
            name->clear();
            name->setFocus();
            QTest::keyClicks(name, "keepme");
            auto* ok = qobject_cast<QPushButton*>(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            // While a template name is being typed, OK is not the default; moving focus to the
            // phrase box makes it the default again.
            QVERIFY(!ok->isDefault());
            d.PhraseBox()->setFocus();
            QVERIFY(ok->isDefault());

            QLineEdit* phrase = d.PhraseBox()->lineEdit();
            phrase->clear();
            phrase->setFocus();
            // "zz1" must stay as typed and not be completed to the history entry "zz19".
            QTest::keyClicks(phrase, "zz1");
            QCOMPARE(d.PhraseBox()->currentText(), QString("zz1"));
        });
        QVERIFY(m_f->m_app->Frame()->Commands().Execute(cmd::kSearchFind));
        QCOMPARE(m_f->m_app->Document()->GetSearchPhrase(), std::string("zz1"));
        QCOMPARE(LoadSearchHistory().front(), std::string("zz1"));
    }

    // A template gives back every letter that was saved, from any script;
    // one written in Windows-1252 still reads.
    void templatesKeepEveryLetterOfTheirPatterns() {
        const std::string folder = m_f->m_dir.path().toStdString() + "/program";
        QDir().mkpath(QString::fromStdString(folder));
        // Written in binary mode with CRLF line ends, and with single-byte letters rather than
        // UTF-8. The "old" case gives the letters expected back.
        std::ofstream(folder + "/old.wtp", std::ios::binary) << "FileName=caf\xE9*\r\nFolderName=R\xE9sum\xE9s\r\n";
        CSearchCriteria criteria;
        CSearchDlg::Setup setup;
        setup.programFolder = folder;
        // The dialog is built directly and never shown. setup.programFolder points it at the
        // folder that holds old.wtp.
        CSearchDlg d(m_f->m_app->Frame(), criteria, setup);
        d.Field("File Name")->setText(QString::fromUtf16(u"\u041E\u0442\u0447\u0451\u0442*|\u5831\u544A*"));
        d.Field("Folder Name")->setText(QString::fromUtf16(u"\u0394\u03B5\u03BB\u03C4\u03AF\u03B1"));
        d.TemplateBox()->setEditText("scripts");
        Click(d, "SaveTemplate");
        struct Case {
            const char* name;
            const char16_t* fileName;
            const char16_t* folderName;
        } const cases[] = {
            {"scripts", u"\u041E\u0442\u0447\u0451\u0442*|\u5831\u544A*", u"\u0394\u03B5\u03BB\u03C4\u03AF\u03B1"},
            {"old", u"caf\u00E9*", u"R\u00E9sum\u00E9s"},
        };
        // Fields are cleared before each Get, so any text that comes back must come from the
        // template.
        for (const Case& c : cases) {
            d.Field("File Name")->clear();
            d.Field("Folder Name")->clear();
            d.TemplateBox()->setEditText(c.name);
            Click(d, "Get");
            QCOMPARE(d.Field("File Name")->text(), QString::fromUtf16(c.fileName));
            QCOMPARE(d.Field("Folder Name")->text(), QString::fromUtf16(c.folderName));
        }
    }

    // Delete Template names the file that holds the template: an installed
    // one is never deleted, and its message names it, not a file of the
    // user's that never was.
    void deleteTemplateNamesTheFileThatHoldsIt() {
        const std::string folder = m_f->m_dir.path().toStdString() + "/program";
        QDir().mkpath(QString::fromStdString(folder));
        // An installed template in the program folder.
        std::ofstream(folder + "/Web pages.wtp") << "FileName=*.htm\r\n";
        CSearchCriteria criteria;
        CSearchDlg::Setup setup;
        setup.programFolder = folder;
        const std::string kProblem = "Sorry, but there was a problem deleting:\n";
        // The installed template must be named by its file in the program folder. One that exists
        // nowhere is named by the path where the user's template would be written.
        const std::pair<const char*, std::string> cases[] = {
            {"Web pages", folder + "/Web pages.wtp"},
            {"nowhere", SearchTemplateWritePath("nowhere")},
        };
        for (const auto& [name, path] : cases) {
            CSearchDlg d(m_f->m_app->Frame(), criteria, setup);
            d.TemplateBox()->setEditText(name);
            m_f->m_presenter->m_texts.clear();
            Click(d, "DeleteTemplate");
            // Each case gives exactly one message: the fixed text followed by that path.
            QCOMPARE(m_f->m_presenter->m_texts, std::vector<std::string>{kProblem + path});
            QCOMPARE(d.TemplateBox()->findText(name), -1);
        }
        // The installed template's file is still there after the attempt to delete it.
        QVERIFY(QFile::exists(QString::fromStdString(folder + "/Web pages.wtp")));
    }

    // Save As with a name typed without ".Tov" asks before it replaces the
    // index of that name.
    void saveAsAsksBeforeReplacingAnIndexNamedWithoutItsExtension() {
        m_f->CopyIndex(m_f->m_dir.path() + "/kept.Tov");
        QString asked;
        WhenModal<QFileDialog>([&asked](QFileDialog* d) {
            // Typed, as a user does: that also drops the proposed file's selection.
            QLineEdit* name = d->findChild<QLineEdit*>("fileNameEdit");
            QApplication::setActiveWindow(d);
            QVERIFY(QTest::qWaitForWindowActive(d));
            name->setFocus();
            // Selecting everything first means the typed name replaces the proposed one.
            name->selectAll();
            QTest::keyClicks(name, "kept");
            // This is registered before accept, so it answers the replace question that accept
            // raises, with No.
            WhenModal<QMessageBox>([&asked](QMessageBox* box) {
                asked = box->text();
                box->button(QMessageBox::No)->click();
            });
            static_cast<QDialog*>(d)->accept();
            // After No, the file dialog is still open, and reject closes it, so Save As reports
            // that nothing was saved.
            d->reject();
        });
        QVERIFY(!m_f->m_app->OnFileSaveAs());
        // The question names "kept.Tov", so the extension was added to the typed "kept" before the
        // check.
        QVERIFY2(asked.contains("kept.Tov"), qPrintable(asked));
    }

    void placementListHeightAndColumnsComeBack() {
        CMainFrame* frame = m_f->m_app->Frame();
        frame->resize(700, 500);
        frame->move(40, 30);
        frame->GetSplitter()->setSizes({150, 300});
        // Toggles the Rank column. After the restart the checks expect it hidden, as this toggle
        // left it.
        m_f->m_app->ListPane()->ToggleColumn(CResultsList::kRank);
        m_f->m_app->ListPane()->header()->resizeSection(0, 222);
        // The height the splitter actually gave is read back rather than assuming 150.
        const int listHeight = frame->GetSplitter()->sizes().front();
        // Stop and Start go through a full save and restore of the window state.
        m_f->Stop();
        m_f->Start();
        frame = m_f->m_app->Frame();
        QCOMPARE(frame->size(), QSize(700, 500));
        QCOMPARE(frame->GetSplitter()->sizes().front(), listHeight);
        QVERIFY(!m_f->m_app->ListPane()->List().IsColumnVisible(CResultsList::kRank));
        QCOMPARE(m_f->m_app->ListPane()->header()->sectionSize(0), 222);
    }

    void closingDuringABuildAsks() {
        // Busy stands for a build in progress. The single IDNO answers the question that closing
        // asks.
        m_f->m_host->SetBusy(true);
        m_f->m_presenter->m_answers.push_back(IDNO);
        QVERIFY(!m_f->m_app->Frame()->close());
        // The question shown is the application string with that id.
        QCOMPARE(m_f->m_presenter->m_texts.back(), LoadAppString(40061));
        // Busy is cleared so that cleanup can stop the fixture.
        m_f->m_host->SetBusy(false);
    }

private:
    std::unique_ptr<MainWindowFixture> m_f;
    // Captured when the test object is constructed, before any test changes the working directory.
    const QString m_home = QDir::currentPath();
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_qtest.moc"
