// The dialogs on their own: what each shows, what it refuses and where the
// focus goes then, and what it hands back.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "aboutdlg.h"
#include "checkpassworddlg.h"
#include "contentssearchdlg.h"
#include "host/documentlink.h"
#include "host/headlessapp.h"
#include "index/chartables.h"
#include "index/fileindex.h"
#include "indexencryptpage.h"
#include "indexfilespage.h"
#include "indexlanguagepage.h"
#include "indexoptionspage.h"
#include "indexpropertiesdlg.h"
#include "preferencesdlg.h"
#include "wordcountdlg.h"

namespace {

class FlagDoc : public CDocumentLink {
public:
    bool IsModified() const override { return m_bModified; }
    void SetModifiedFlag(bool modified) override { m_bModified = modified; }
    bool IsSavePending() const override { return false; }
    void SetSavePending(bool) override {}
    void AddMessage(const std::string&) override {}
    bool m_bModified = false;
};

// Runs fn on the next modal dialog once it is shown.
void WhenModal(std::function<void(QWidget*)> fn) {
    // The single shot runs only once the event loop turns, which for a modal dialog is inside its
    // exec, so the call that opens the dialog must come right after this.
    QTimer::singleShot(0, [fn] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed QVERIFY returns from the lambda at once, so fn never gets a null widget.
        QVERIFY(modal);
        fn(modal);
    });
}

// Shows a dialog as the active window, so that focus can be checked.
void ShowActive(QWidget* w) {
    w->show();
    w->activateWindow();
    // Waits until the window manager activates the window; without that, focus checks made
    // afterwards would not hold.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private:
    // The headless host records each message box text and answers boxes from its queue, so the
    // tests can compare what was shown.
    CHeadlessApp m_app;
    QTemporaryDir m_dir;
    std::vector<std::string> Messages() const { return m_app.GetMessageTexts(); }

private slots:
    // Qt Test runs this before each test slot, so each slot starts with no messages and the
    // program folder inside the temporary directory.
    void init() {
        m_app.ClearMessages();
        m_app.SetProgramFolder(m_dir.path().toStdString() + "/");
    }

    void propertiesPagesInOrderAndFilled() {
        CFileIndex index;
        index.SetMinWordLength(2);
        index.SetInternational(kLanguageGerman);
        // The password and the restriction set here must appear on the Zip Encryption page, masked
        // and with the restrict box checked.
        index.SetZipEncrypt("pw", 1, 0, 1);
        CIndexPropertiesDlg dlg(index, nullptr);
        QStringList tabs;
        for (int i = 0; i < dlg.Tabs()->count(); ++i) tabs << dlg.Tabs()->tabText(i);
        QCOMPARE(tabs, (QStringList{"Include Files", "Exclude Files", "Options", "Language",
                                    "Zip Encryption"}));
        QCOMPARE(dlg.OptionsPage()->MinWordLengthField()->text(), QString("2"));
        // The numbers setting has not been changed here, so the box shows the index's own value.
        QCOMPARE(dlg.OptionsPage()->NumbersBox()->currentText(), QString("No Numbers"));
        QVERIFY(dlg.LanguagePage()->LanguageBox(kLanguageGerman)->isChecked());
        QVERIFY(!dlg.LanguagePage()->LanguageBox(kLanguageFrench)->isChecked());
        QCOMPARE(dlg.EncryptPage()->PasswordField()->text(), QString("pw"));
        QCOMPARE(dlg.EncryptPage()->ConfirmField()->text(), QString("pw"));
        QCOMPARE(dlg.EncryptPage()->PasswordField()->echoMode(), QLineEdit::Password);
        QVERIFY(dlg.EncryptPage()->RestrictBox()->isChecked());
    }

    void filesPageChangesTheIndexAtOnce() {
        CFileIndex index;
        index.SetLastBuildTime(12345);
        FlagDoc doc;
        CIndexFilesPage page(CIndexFilesPage::List::kInclude, index, &doc);
        std::vector<std::string> prompted;
        std::string answer;
        // The prompt records the text it was given and replaces it with answer, as if the user had
        // typed it and pressed OK.
        page.SetPathPrompt([&](std::string& text) {
            prompted.push_back(text);
            text = answer;
            return true;
        });

        // A line break in the answer gives two entries, while the blank inside one is kept; the
        // list is shown sorted, so /data/a* comes first.
        answer = "/data/b b/*\n/data/a*";  // two entries, a blank kept inside one
        page.OnAdd();
        QCOMPARE(page.ShownEntries(), (std::vector<std::string>{"/data/a*", "/data/b b/*"}));
        QVERIFY(doc.m_bModified);
        // Changing the list changes the index at once: the document is marked modified and the
        // last build time is set to kOptionsChanged.
        QCOMPARE(index.GetLastBuildTime(), kOptionsChanged);

        index.SetLastBuildTime(12345);
        answer = "/data/a*";
        page.OnAdd();
        QCOMPARE(page.ShownEntries().size(), std::size_t(2));
        // The duplicate is not added, so the list keeps two entries, yet the index is still marked
        // as needing a build.
        QCOMPARE(index.GetLastBuildTime(), kOptionsChanged);  // a duplicate still asks for a build

        // Delete and Copy with nothing selected are refused.
        page.ListBox()->clearSelection();
        page.OnDelete();
        page.OnCopy();
        QCOMPARE(Messages(), (std::vector<std::string>{"There is nothing selected!",
                                                       "There is nothing selected!"}));

        // Copy: the selected entries in the list's order, each ended by CR LF.
        QApplication::clipboard()->setText("/z/*\r\n/y/one two\r\n");
        // The pasted text is split at CR LF, and the two new entries are sorted in among the old
        // ones.
        page.OnPaste();
        QCOMPARE(page.ShownEntries(),
                 (std::vector<std::string>{"/data/a*", "/data/b b/*", "/y/one two", "/z/*"}));
        page.ListBox()->item(3)->setSelected(true);
        page.ListBox()->item(0)->setSelected(true);
        page.OnCopy();
        QCOMPARE(QApplication::clipboard()->text(), QString("/data/a*\r\n/z/*\r\n"));

        // Delete removes exactly the selected ones.
        page.ListBox()->item(1)->setSelected(true);
        // Rows 0 and 3 are still selected from the copy, so adding row 1 leaves row 2, /y/one two,
        // as the only survivor.
        page.OnDelete();
        QCOMPARE(page.ShownEntries(), (std::vector<std::string>{"/y/one two"}));

        // Edit replaces the focused entry with what the dialog returns.
        page.ListBox()->setCurrentRow(0);
        answer = "/y/two*";
        page.OnEdit();
        // The prompt is given the focused entry's text before it is replaced.
        QCOMPARE(prompted.back(), std::string("/y/one two"));
        QCOMPARE(page.ShownEntries(), (std::vector<std::string>{"/y/two*"}));

        page.OnClear();
        QVERIFY(page.ShownEntries().empty());
        QVERIFY(index.m_include.empty());
        answer = "/new/*";
        // On an empty list, Edit prompts with empty text and adds the answer as a new entry.
        page.OnEdit();  // an empty list: the dialog opens empty and OK adds
        QCOMPARE(prompted.back(), std::string());
        QCOMPARE(index.m_include, (std::vector<std::string>{"/new/*"}));

        QApplication::clipboard()->clear();
        page.OnPaste();
        QCOMPARE(index.m_include.size(), std::size_t(1));  // nothing on the clipboard adds nothing
    }

    void cancelKeepsListEditsAndOkAppliesThePages() {
        CFileIndex index;
        FlagDoc doc;
        {
            // The dialog is destroyed at the end of this block, after the rejection.
            CIndexPropertiesDlg dlg(index, &doc);
            dlg.IncludePage()->SetPathPrompt([](std::string& t) { t = "/kept/*"; return true; });
            dlg.ExcludePage()->SetPathPrompt([](std::string& t) { t = "*.bak"; return true; });
            dlg.IncludePage()->OnAdd();
            dlg.ExcludePage()->OnAdd();
            dlg.OptionsPage()->MinWordLengthField()->setText("1");
            // The list pages have already written their entries, so cancelling keeps them; the
            // minimum word length waits for OK and stays at 3.
            dlg.reject();
        }
        QCOMPARE(index.m_include, (std::vector<std::string>{"/kept/*"}));
        QCOMPARE(index.m_exclude, (std::vector<std::string>{"*.bak"}));
        QCOMPARE(index.m_nMinWordLen, DWORD(3));  // the value pages wait for OK

        // Sets the index to kNeverBuilt before the second dialog opens.
        index.SetLastBuildTime(kNeverBuilt);
        CIndexPropertiesDlg dlg(index, &doc);
        dlg.OptionsPage()->MinWordLengthField()->setText("4");
        dlg.OptionsPage()->NumbersBox()->setCurrentIndex(1);
        dlg.LanguagePage()->LanguageBox(kLanguageSpanish)->setChecked(true);
        dlg.EncryptPage()->PasswordField()->setText("secret");
        dlg.EncryptPage()->ConfirmField()->setText("secret");
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Answers in advance the rebuild question that FinishIndexProperties asks.
        m_app.QueueAnswer(IDYES);
        // The values are applied only here, from dlg.Values(), after the dialog has been accepted.
        QVERIFY(FinishIndexProperties(index, dlg.Values(), nullptr));
        QCOMPARE(index.m_nMinWordLen, DWORD(4));
        QCOMPARE(index.m_nNumbers, DWORD(1));
        // Checking Spanish leaves exactly the Spanish language value.
        QCOMPARE(index.m_nLanguages, DWORD(kLanguageSpanish));
        BYTE s = 0, e = 0, r = 0;
        QCOMPARE(index.GetZipEncrypt(&s, &e, &r), std::string("secret"));
        QCOMPARE(Messages(), (std::vector<std::string>{
                                 "The index changes require rebuilding the index.\n\n"
                                 "Should I proceed with the build now?"}));
    }

    // The sheet opens with the keyboard in the include list; a user must see
    // that, so the list's first entry carries the focus frame at once.
    void openingShowsTheFocusInTheIncludeList() {
        CFileIndex index;
        index.m_include = {"/a/*.txt", "/b/*.htm"};
        CIndexPropertiesDlg dlg(index, nullptr);
        ShowActive(&dlg);
        QListWidget* list = dlg.IncludePage()->ListBox();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        // A current item exists while nothing is selected, so the focus shows without choosing an
        // entry.
        QVERIFY(list->currentItem());
        QVERIFY(list->selectedItems().isEmpty());
        const QImage focused = list->grab().toImage();
        list->clearFocus();
        // The list must be drawn differently with and without the focus, which proves that the
        // focus frame is painted.
        QVERIFY(list->grab().toImage() != focused);
    }

    // Enter adds an entry while a files page shows, and is OK on the pages
    // whose values OK applies, as the user goes back and forth between them.
    void enterAddsOnAFilesPageAndIsOkOnTheOthers() {
        CFileIndex index;
        CIndexPropertiesDlg dlg(index, nullptr);
        int asked = 0;
        for (CIndexFilesPage* page : {dlg.IncludePage(), dlg.ExcludePage()})
            page->SetPathPrompt([&asked](std::string&) {
                ++asked;
                return false;
            });
        ShowActive(&dlg);
        struct Step {
            QWidget* page;
            QWidget* focus;
        };
        const Step steps[] = {
            {dlg.IncludePage(), dlg.IncludePage()->ListBox()},
            {dlg.LanguagePage(), nullptr},
            {dlg.ExcludePage(), dlg.ExcludePage()->ListBox()},
            {dlg.IncludePage(), dlg.IncludePage()->ListBox()},
        };
        // The Language step only switches tabs, and each files step must open the prompt exactly
        // once and keep the dialog open.
        for (const Step& s : steps) {
            dlg.Tabs()->setCurrentWidget(s.page);
            if (!s.focus) continue;
            s.focus->setFocus();
            const int before = asked;
            QTest::keyClick(s.focus, Qt::Key_Return);
            QCOMPARE(asked, before + 1);
            QVERIFY(dlg.isVisible());
        }
        for (QWidget* page :
             {static_cast<QWidget*>(dlg.OptionsPage()), static_cast<QWidget*>(dlg.EncryptPage())}) {
            // A fresh dialog for each page, because Return there accepts and closes it; the tab
            // index is found in dlg, which has the same tab order.
            CIndexPropertiesDlg other(index, nullptr);
            ShowActive(&other);
            other.Tabs()->setCurrentIndex(dlg.Tabs()->indexOf(page));
            QLineEdit* field = other.Tabs()->currentWidget()->findChild<QLineEdit*>();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(other.result(), int(QDialog::Accepted));
            QVERIFY(!other.isVisible());
        }
        // Three prompts: one for each files-page step, and none from the Options or Zip Encryption
        // pages.
        QCOMPARE(asked, 3);
    }

    // What is typed as a dialog opens goes into its first field, and Tab
    // goes on through the fields in the order shown.
    void typingAtOnceFillsTheFirstField() {
        CPreferences start;
        start.m_nNear = 8;
        CPreferencesDlg prefs(start);
        CWordCountDlg count;
        struct Case {
            QDialog* dialog;
            QLineEdit* first;
            QLineEdit* next;  // after a Tab past the first field's button
        } cases[] = {
            {&prefs, prefs.EditorField(), prefs.TempField()},
            {&count, count.ResultsField(), count.PercentField()},
        };
        for (const Case& c : cases) {
            ShowActive(c.dialog);
            // The keys go to whichever widget has the focus when the dialog opens, so the text
            // ends up in the first field only if that field holds the focus.
            QTest::keyClicks(QApplication::focusWidget(), "vi");
            QCOMPARE(c.first->text(), QString("vi"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Two Tabs: the first moves past the first field's button, the second reaches the next
            // field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c.next));
            c.dialog->reject();
        }
    }

    // Each refused value must leave the dialog open with one message, bring back the Options page,
    // put the focus on the bad field, and leave the index at its minimum word length of 3.
    void optionsPageRefusesWordLengths() {
        struct Case {
            const char* field;  // "max" or "min"
            const char* text;
            const char* message;
        };
        const Case cases[] = {
            {"max", "300", "Please enter an integer between 0 and 255."},
            {"min", "-1", "Please enter an integer between 0 and 255."},
            {"min", "two", "Please enter an integer."},
            {"min", "18", kMinimumAboveMaximum},
        };
        for (const Case& c : cases) {
            m_app.ClearMessages();
            CFileIndex index;
            CIndexPropertiesDlg dlg(index, nullptr);
            ShowActive(&dlg);
            // Another page is shown before OK, so the refusal must switch back to the Options page
            // by itself.
            dlg.Tabs()->setCurrentIndex(3);
            QLineEdit* field = std::string(c.field) == "max" ? dlg.OptionsPage()->MaxWordLengthField()
                                                             : dlg.OptionsPage()->MinWordLengthField();
            field->setText(c.text);
            dlg.accept();
            QVERIFY2(dlg.isVisible(), c.text);
            QCOMPARE(Messages(), std::vector<std::string>{c.message});
            QCOMPARE(dlg.Tabs()->currentWidget(), static_cast<QWidget*>(dlg.OptionsPage()));
            QVERIFY2(field->hasFocus(), c.text);
            QCOMPARE(index.m_nMinWordLen, DWORD(3));
        }
    }

    void preferencesRefuseWithFocusOnTheField() {
        const std::string file = m_dir.path().toStdString() + "/plainfile";
        std::ofstream(file) << "x";
        struct Case {
            const char* name;
            QLineEdit* (CPreferencesDlg::*field)() const;
            QString text;
            std::string message;
        };
        const Case cases[] = {
            {"near 1000", &CPreferencesDlg::NearField, "1000",
             "Please enter an integer between 1 and 999."},
            {"tab 81", &CPreferencesDlg::TabWidthField, "81",
             "Please enter an integer between 1 and 80."},
            {"wrap 9", &CPreferencesDlg::WordWrapField, "9",
             "Please enter an integer between 10 and 1000."},
            {"wrap text", &CPreferencesDlg::WordWrapField, "wide", "Please enter an integer."},
            {"history -1", &CPreferencesDlg::FileHistoryField, "-1",
             "Please enter a positive integer."},
            {"buffer", &CPreferencesDlg::MaxBufferField, "1e6", "Please enter an integer."},
            {"temp is a file", &CPreferencesDlg::TempField, QString::fromStdString(file), ""},
        };
        CPreferences start;
        start.m_nNear = 8;
        start.m_nTabWidth = 4;
        start.m_nWordWrap = 80;
        start.m_nFileHistory = 16;
        for (const Case& c : cases) {
            m_app.ClearMessages();
            CPreferencesDlg dlg(start);
            ShowActive(&dlg);
            QLineEdit* field = (dlg.*c.field)();
            field->setText(c.text);
            // The focus is moved away from the bad field first, so the check after OK shows that
            // the refusal puts it back there.
            dlg.EditorField()->setFocus();
            dlg.accept();
            QVERIFY2(dlg.isVisible(), c.name);
            const auto messages = Messages();
            QCOMPARE(messages.size(), std::size_t(1));
            if (!c.message.empty()) QCOMPARE(messages[0], c.message);
            else QVERIFY2(messages[0].find(file) != std::string::npos, messages[0].c_str());
            QVERIFY2(field->hasFocus(), c.name);
        }

        m_app.ClearMessages();
        CPreferencesDlg dlg(start);
        // A file history of 0 and a negative buffer size are both accepted without a message.
        dlg.FileHistoryField()->setText("0");
        dlg.MaxBufferField()->setText("-7");
        dlg.IndexFolderField()->setText("/srv/idx");
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(Messages().empty());
        QCOMPARE(dlg.Values().m_nFileHistory, 0u);
        QCOMPARE(dlg.Values().m_nMaxBuffer, -7);
        QCOMPARE(dlg.Values().m_strIndexFolder, std::string("/srv/idx"));
        // The temporary folder is not empty after a plain accept.
        QVERIFY(!dlg.TempFolder().empty());
    }

    void aboutShowsTheCounters() {
        // A never-built index gives 0 for every counter, while no index at all, further down,
        // leaves the counter labels empty.
        CFileIndex index;  // never built
        CAboutDlg dlg(ReadAboutInfo(&index));
        QCOMPARE(dlg.windowTitle(), QString("About Tovrin"));
        QCOMPARE(dlg.BytesLabel()->text(), QString("0"));
        QCOMPARE(dlg.FilesLabel()->text(), QString("0"));
        QCOMPARE(dlg.WordsLabel()->text(), QString("0"));
        QVERIFY(dlg.VersionLabel()->text().contains("2.10b10"));
        CAboutDlg none(ReadAboutInfo(nullptr));
        QCOMPARE(none.BytesLabel()->text(), QString());
    }

    void wordCountOpensWith20AndRefusesNonNumbers() {
        // Two runs show that each new dialog opens with 20 and an empty results file, whatever the
        // last one was given.
        for (int run = 0; run < 2; ++run) {
            CWordCountDlg dlg;
            QCOMPARE(dlg.PercentField()->text(), QString("20"));
            QCOMPARE(dlg.ResultsField()->text(), QString());
            dlg.ResultsField()->setText("counts.txt");
            dlg.PercentField()->setText("12.5");
            dlg.accept();
            QCOMPARE(dlg.GetPercent(), 12.5);
            QCOMPARE(dlg.GetResultsFile(), std::string("counts.txt"));
        }
        CWordCountDlg dlg;
        ShowActive(&dlg);
        // A percentage that is not a number keeps the dialog open with one message and the focus
        // on that field.
        dlg.PercentField()->setText("lots");
        dlg.accept();
        QVERIFY(dlg.isVisible());
        QCOMPARE(Messages(), std::vector<std::string>{"Please enter a number."});
        QVERIFY(dlg.PercentField()->hasFocus());
        // Without a results file there is nothing to write to.
        dlg.PercentField()->setText("20");
        // A results name of blanks only counts as none and is refused in the same way.
        dlg.ResultsField()->setText("  ");
        dlg.accept();
        QVERIFY(dlg.isVisible());
        QCOMPARE(Messages().back(), std::string("Please enter the name of the results file."));
        QVERIFY(dlg.ResultsField()->hasFocus());
    }

    void contentsSearchStartsWithTheTypedCharacter() {
        CContentsSearchDlg dlg("m", "Index of 3 files", {"newest", "older"});
        QCOMPARE(dlg.windowTitle(), QString("Contents Search"));
        QCOMPARE(dlg.PhraseBox()->currentText(), QString("m"));
        // The caret stands after the typed character, and the history lies below it, newest first.
        QCOMPARE(dlg.PhraseBox()->lineEdit()->cursorPosition(), 1);
        QCOMPARE(dlg.PhraseBox()->count(), 2);
        QCOMPARE(dlg.PhraseBox()->itemText(0), QString("newest"));
        ShowActive(&dlg);
        // Lets the caret placement queued by the first focus-in run before typing, so that the
        // keys go after m instead of replacing it.
        QCoreApplication::processEvents();
        QTest::keyClicks(dlg.PhraseBox()->lineEdit(), "ars");
        QCOMPARE(QString::fromStdString(dlg.GetPhrase()), QString("mars"));  // typing goes on after it
        QVERIFY(!dlg.IsSoundex() && !dlg.IsReverse());
        dlg.ReverseBox()->setChecked(true);
        QVERIFY(dlg.IsReverse());
        // A history entry that begins with what is typed is not completed into it.
        CContentsSearchDlg prefix("n", "", {"newest"});
        ShowActive(&prefix);
        // With completion switched off, typing e after n gives ne and not the history entry
        // newest.
        QTest::keyClicks(prefix.PhraseBox()->lineEdit(), "e");
        QCOMPARE(QString::fromStdString(prefix.GetPhrase()), QString("ne"));
        // Down then goes to the newest entry, not past it.
        QTest::keyClick(prefix.PhraseBox(), Qt::Key_Down);
        // Down from the typed text moves to the first history entry, the newest.
        QCOMPARE(QString::fromStdString(prefix.GetPhrase()), QString("newest"));
        // The byte 0xE9 shows as é and GetPhrase turns it back into the same single byte.
        CContentsSearchDlg accented(std::string("\xE9"), "", {});
        QCOMPARE(accented.PhraseBox()->currentText(), QString::fromUtf8("é"));
        QCOMPARE(accented.GetPhrase(), std::string("\xE9"));  // Windows-1252 both ways
    }

    void checkPasswordAnswersThePrompt() {
        // Scheduled before AskPasswordWithDialog, this runs inside the dialog's exec, fills the
        // field with é in UTF-8 and accepts.
        WhenModal([](QWidget* w) {
            auto* dlg = qobject_cast<CCheckPasswordDlg*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("Check Password"));
            dlg->PasswordField()->setText(QString::fromUtf8("s\xC3\xA9same"));
            dlg->accept();
        });
        std::string password;
        QVERIFY(AskPasswordWithDialog(nullptr, "You need a password", password));
        QCOMPARE(password, std::string("s\xE9same"));
        // The second dialog is cancelled, so false comes back and the password keeps its earlier
        // text.
        WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        password = "kept";
        QVERIFY(!AskPasswordWithDialog(nullptr, "again", password));
        QCOMPARE(password, std::string("kept"));
    }
};

int main(int argc, char** argv) {
    // The directory lives for the whole run, so every setting and XDG path points into it until
    // main returns.
    QTemporaryDir settings;
    const QByteArray base = settings.path().toUtf8();
    // The variables are set before the QApplication and the test object are made, so nothing reads
    // the real settings first.
    qputenv("TOVRIN_USER_SETTINGS", base + "/user.reg");
    qputenv("TOVRIN_MACHINE_SETTINGS", base + "/machine.reg");
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(v, base + "/" + v);
    QApplication app(argc, argv);
    DialogsTest test;
    // Runs every private slot of DialogsTest in order, with init before each, and returns the
    // number of failures.
    return QTest::qExec(&test, argc, argv);
}

#include "dialogs_qtest.moc"
