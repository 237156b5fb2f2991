/*
 * Drives CNoteDlg through real key and mouse events in a fresh temporary folder for each test.
 * init points the settings and XDG variables into that folder and creates a notes folder inside
 * it. Each test opens a dialog on the notes folder, saves or dismisses it in one of several ways,
 * then checks the files on disk and SavedPath. Helpers find widgets by object name or button text,
 * type non-ASCII text as key events and read a file's bytes. The About test answers the modal box
 * from a zero-delay timer, because exec() blocks.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "notedlg.h"

namespace {

// Lists every file, hidden and system ones included, so a stray save under any name is counted.
QStringList NoteFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

// A file that cannot be opened gives a marker rather than empty bytes, so it never passes for an
// empty file.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QTest::keyClicks takes Latin-1 only; a key that types other text arrives
// as the keyboard would send it.
void Type(QWidget* widget, const QString& text) {
    // Characters below 0x80 go through keyClick; any other goes as a key event with no key code
    // that carries the character as its text.
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Relies on the object names "save" and "about" that CNoteDlg gives its actions; null when none
// matches.
QAction* Action(CNoteDlg& dlg, const char* name) { return dlg.findChild<QAction*>(name); }

// Compares the button text with its mnemonic ampersands removed, so "&OK" matches "OK"; null when
// no button matches.
QPushButton* Button(CNoteDlg& dlg, const QString& text) {
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text().remove('&') == text) return b;
    return nullptr;
}

}  // namespace

class NoteDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Replacing the pointer deletes the previous test's folder along with its QTemporaryDir.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Each variable names a path inside this test's folder, set again before every test.
        for (const char* var : {"TOVRIN_USER_SETTINGS", "TOVRIN_MACHINE_SETTINGS", "XDG_CONFIG_HOME",
                                "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(var, m_dir->filePath(var).toUtf8());
        m_notes = m_dir->filePath("notes");
        QVERIFY(QDir().mkpath(m_notes));
    }

    // The three ways to save, each run through the same test body.
    void typedNoteIsSaved_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+S") << "ctrl+s";
        QTest::newRow("OK button") << "ok";
        QTest::newRow("File > Save") << "menu";
    }
    void typedNoteIsSaved() {
        QFETCH(QString, how);
        CNoteDlg dlg(m_notes.toStdString());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QPlainTextEdit* edit = dlg.Editor();
        // The constructor's setFocus must leave the cursor in the text box without a click.
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, "first line");
        QTest::keyClick(edit, Qt::Key_Return);
        // Return must break the line, not press the default OK button.
        QVERIFY2(dlg.isVisible(), "Enter closed the dialog instead of breaking the line");
        Type(edit, QString::fromUtf8("zweite Zeile \xC3\xBC \xE2\x82\xAC"));
        // setTabChangesFocus makes Tab leave the box instead of typing a tab.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY2(!edit->hasFocus(), "Tab did not move the focus");
        QVERIFY2(!edit->toPlainText().contains('\t'), "Tab was typed into the note");

        if (how == "ctrl+s") {
            // Tab moved the focus away, so it is put back before Ctrl+S is sent to the editor.
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        } else if (how == "ok") {
            QTest::mouseClick(Button(dlg, "OK"), Qt::LeftButton);
        } else {
            Action(dlg, "save")->trigger();
        }
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        const QStringList files = NoteFiles(m_notes);
        QCOMPARE(files.size(), 1);
        // The name is TN, eight digits and _1.txt.
        QVERIFY2(QRegularExpression("^TN\\d{8}_1\\.txt$").match(files[0]).hasMatch(), qPrintable(files[0]));
        QCOMPARE(QString::fromStdString(dlg.SavedPath()), m_notes + "/" + files[0]);
        // The Return typed into the box arrives in the file as CR LF, and the non-ASCII characters
        // as UTF-8.
        QCOMPARE(Contents(m_notes + "/" + files[0]), QByteArray("first line\r\nzweite Zeile \xC3\xBC \xE2\x82\xAC"));
    }

    void nothingIsSaved_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        // Three dismissals with text and two saves of an empty text; none may create a file.
        QTest::newRow("Esc") << "a note" << "esc";
        QTest::newRow("Cancel") << "a note" << "cancel";
        QTest::newRow("closing the window") << "a note" << "close";
        QTest::newRow("empty text, Ctrl+S") << "" << "ctrl+s";
        QTest::newRow("empty text, OK") << "" << "ok";
    }
    void nothingIsSaved() {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        CNoteDlg dlg(m_notes.toStdString());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClicks(dlg.Editor(), typed);
        if (how == "esc") QTest::keyClick(dlg.Editor(), Qt::Key_Escape);
        else if (how == "cancel") QTest::mouseClick(Button(dlg, "Cancel"), Qt::LeftButton);
        else if (how == "close") dlg.close();
        else if (how == "ok") QTest::mouseClick(Button(dlg, "OK"), Qt::LeftButton);
        else QTest::keyClick(dlg.Editor(), Qt::Key_S, Qt::ControlModifier);
        // Every route closes the dialog, the empty-text saves included, since accept() returns
        // early without writing.
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.SavedPath().empty());
        QCOMPARE(NoteFiles(m_notes), QStringList());
    }

    void failedSaveKeepsTheText() {
        // A plain file where the notes folder should be makes the save fail.
        const QString notAFolder = m_dir->filePath("plainfile");
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        CNoteDlg dlg(notAFolder.toStdString());
        QStringList shown;
        // The message goes into the list instead of a message box that would block the test.
        dlg.SetMessageShower([&](QWidget*, const QString& text) { shown << text; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClicks(dlg.Editor(), "keep me");
        QTest::keyClick(dlg.Editor(), Qt::Key_Return);
        QTest::keyClicks(dlg.Editor(), "please");
        QTest::keyClick(dlg.Editor(), Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith("Arrrgh - I can't save the file - this should never happen- ARRRGGGHH!!\n"),
                 qPrintable(shown[0]));
        QVERIFY2(shown[0].contains("Not a directory"), qPrintable(shown[0]));
        QVERIFY2(shown[0].endsWith("The notes folder: " + notAFolder), qPrintable(shown[0]));
        // After the failure the dialog stays open, and the editor still shows the text with its
        // line break as a line feed.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.Editor()->toPlainText(), QString("keep me\nplease"));
        QVERIFY(dlg.SavedPath().empty());
        // The failed save must not have written into the plain file.
        QCOMPARE(Contents(notAFolder), QByteArray());
    }

    void aboutShowsItsVersion() {
        CNoteDlg dlg(m_notes.toStdString());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QString title;
        QStringList labels;
        // trigger() does not return until the About box closes, so this timer runs inside its
        // event loop, reads the box and closes it with Return; when no modal widget is open, title
        // and labels stay empty and the checks below fail.
        QTimer::singleShot(0, [&] {
            QWidget* about = QApplication::activeModalWidget();
            if (!about) return;
            title = about->windowTitle();
            for (QLabel* l : about->findChildren<QLabel*>()) labels << l->text();
            QTest::keyClick(about, Qt::Key_Return);
        });
        QAction* action = Action(dlg, "about");
        QVERIFY(action);
        action->trigger();
        QCOMPARE(title, QString("About TovrinNote"));
        QVERIFY2(labels.contains("TovrinNote Version 1.0"), qPrintable(labels.join('|')));
        // Closing the About box must neither close the note dialog nor save anything.
        QVERIFY(dlg.isVisible());
        QCOMPARE(NoteFiles(m_notes), QStringList());
    }

private:
    // Replaced in init before each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_notes;
};

QTEST_MAIN(NoteDlgTest)
#include "notedlg_qtest.moc"
