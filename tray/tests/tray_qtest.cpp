// The tray launcher on the offscreen platform: its menu, the scheduled starts
// of fake programs, the schedule file through the dialogs' OK and Cancel, and
// the dialogs themselves.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <memory>

#include "datetext.h"
#include "iconframe.h"
#include "os/launch.h"
#include "scheduledatetext.h"
#include "scheduleentrydlg.h"
#include "schedulefile.h"
#include "schedulelistdlg.h"
#include "trayfixture.h"
#include "whenmodal.h"

namespace {

// Builds a schedule entry that repeats every 1 of unit 1, which these tests treat as days (unit 2
// as hours and 3 as minutes). The start is an OLE-style date whose fraction is the time of day, so
// the default 0.125 × 24 h gives 03:00, 0.5 gives 12:00 and 0.75 gives 18:00.
CSchedule Daily(const QString& index, bool update, DATE start = 0.125) {
    CSchedule e;
    // The path is stored in the local file-name encoding; callers turn it back with
    // QFile::decodeName when comparing.
    e.m_strIndex = QFile::encodeName(index).toStdString();
    e.m_start = start;
    e.m_nInterval = 1;
    e.m_nUnit = 1;
    e.m_bJustUpdate = update;
    return e;
}

// A file that cannot be opened reads as an empty array, so a comparison against saved bytes fails
// rather than the helper itself.
QByteArray ReadBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Buttons are matched by their text with the '&' mnemonic markers taken out, so "Remove" finds
// "&Remove". The first match wins; no match gives nullptr.
QPushButton* Button(QWidget& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text().remove('&') == text) return b;
    return nullptr;
}

// Focuses the button as Tab would and presses Enter on it.
void PressEnterOn(QDialog& dialog, QPushButton* button) {
    // The dialog must be shown and active on the offscreen platform before focus and the key event
    // reach the button; QTRY_COMPARE waits until focus has really moved.
    QVERIFY(button);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    button->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Return);
}

// Creates or truncates the file with five bytes, just so the path exists as a regular file.
void Touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("index");
}


}  // namespace

// Each private slot is one test; init and cleanup run around every one of them, so no test sees
// another's files, clock, hooks or messages.
class TrayTest : public QObject {
    Q_OBJECT

private:
    // Fresh per test: supplies the fake clock m_now in milliseconds, paths under a scratch folder,
    // the records of started fake programs and the captured message boxes.
    std::unique_ptr<TrayFixture> m_f;

    // The clock lambda reads m_now each time it is called, so a test moves time just by assigning
    // m_now. ownFolder names a folder that is not created here; tests that need it create it
    // themselves.
    std::unique_ptr<CIconFrame> MakeFrame(bool icon = false) {
        TrayOptions options;
        options.clock = [this] { return m_f->m_now; };
        options.ownFolder = m_f->Path(QStringLiteral("own")).toStdString();
        options.schedulePath = m_f->SchedulePath();
        options.makeIcon = icon;
        return std::make_unique<CIconFrame>(std::move(options));
    }
    // err receives the failure's error number; a failed write ends the test through QVERIFY.
    void WriteSchedule(const std::vector<CSchedule>& schedule) {
        int err = 0;
        QVERIFY(WriteScheduleFile(m_f->SchedulePath(), schedule, err));
    }

private slots:
    void init() { m_f = std::make_unique<TrayFixture>(); }
    // The launcher hook is cleared before the fixture goes, because exitStopsTheTimer installs one
    // that captures a local vector by reference and would otherwise outlive it.
    void cleanup() {
        os::SetLauncherForTests({});
        m_f.reset();
    }

    // Each menu action and each kind of icon activation is checked against the records of what was
    // started.
    void menuStartsTheSuitesPrograms() {
        auto frame = MakeFrame(true);
        QStringList texts;
        for (QAction* a : frame->Menu()->actions()) texts << a->text();
        // The menu holds exactly these six actions in this order, which the index-based triggers
        // below rely on: 0 Note, 1 Tovrin, 2 second copy, 4 Exit, 5 Cancel.
        QCOMPARE(texts,
                 QStringList({"Note", "Tovrin", "Tovrin 2nd Copy", "Schedule", "Exit", "Cancel"}));
        QVERIFY(frame->Icon());
        QCOMPARE(frame->Icon()->toolTip(), QStringLiteral("Tovrin"));

        const QList<QAction*> actions = frame->Menu()->actions();
        // Starts are asynchronous, so every count is awaited with QTRY_COMPARE rather than read at
        // once.
        actions[0]->trigger();
        QTRY_COMPARE(m_f->Records().size(), 1);
        actions[5]->trigger();  // Cancel: nothing at all
        actions[2]->trigger();
        // Cancel was triggered just before, so reaching only 2 here shows it started nothing.
        QTRY_COMPARE(m_f->Records().size(), 2);
        actions[1]->trigger();
        QTRY_COMPARE(m_f->Records().size(), 3);
        // Left clicks start the main program, a double click a second time;
        // the context menu and the middle button start nothing.
        emit frame->Icon()->activated(QSystemTrayIcon::Context);
        emit frame->Icon()->activated(QSystemTrayIcon::MiddleClick);
        emit frame->Icon()->activated(QSystemTrayIcon::Trigger);
        // Context and MiddleClick were emitted first; a count of 4 means only Trigger added a
        // record.
        QTRY_COMPARE(m_f->Records().size(), 4);
        emit frame->Icon()->activated(QSystemTrayIcon::DoubleClick);
        QTRY_COMPARE(m_f->Records().size(), 5);
        // Note starts TovrinNote, the second copy passes "-2", and the main program and both
        // left-click activations start plain Tovrin.
        QCOMPARE(m_f->Records(),
                 QVector<Record>(
                     {{"TovrinNote"}, {"Tovrin", "-2"}, {"Tovrin"}, {"Tovrin"}, {"Tovrin"}}));
        QVERIFY(m_f->m_messages.isEmpty());
    }

    // A copy of the fake note program is placed in the own folder with owner read and execute
    // rights, and OnNote must start exactly one program.
    void ownFolderWinsAndFailuresNameTheErrno() {
        auto frame = MakeFrame();
        // MakeFrame only names the own folder, so it is created here before the copy.
        QDir().mkpath(m_f->Path("own"));
        QFile::copy(m_f->Suite().filePath("TovrinNote"), m_f->Path("own/TovrinNote"));
        QFile(m_f->Path("own/TovrinNote"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        frame->OnNote();
        QTRY_COMPARE(m_f->Records().size(), 1);

        // Settings\Path pointing where there is no program.
        RegWriteString(RegRoot::CurrentUser, "Settings", "Path", m_f->Path("gone").toStdString());
        frame->OnRunMain();
        frame->OnRunMainSecondCopy();
        const QString program = m_f->Path("gone/Tovrin");
        // Error number 2 is ENOENT. Each failed start yields its own message, and the second
        // copy's text adds " a second time".
        QCOMPARE(
            m_f->m_messages,
            QStringList({"I could not run " + program +
                             "\nfor some reason\nThe system reported error number 2\n\nPlease "
                             "report this error to us!\n\n",
                         "I could not run " + program +
                             " a second time\nfor some reason\nThe system reported error number "
                             "2\n\nPlease report this error to us!\n\n"}));
    }

    // Both entries start at 00:00 and fail because Settings\Path is missing; the message hook
    // simulates a box that stays open while timer ticks keep arriving.
    void failedRunsWhileTheBoxIsOpenAddNoFurtherBox() {
        RegWriteString(RegRoot::CurrentUser, "Settings", "Path", m_f->Path("gone").toStdString());
        CSchedule everyMinute = Daily(m_f->Path("a.Tov"), false, 0.0);
        everyMinute.m_nUnit = 3;
        WriteSchedule({everyMinute, Daily(m_f->Path("b.Tov"), false, 0.0)});
        auto frame = MakeFrame();
        // The user leaves the first box open for three minutes; each minute's
        // run fails again inside it.
        int nested = 0;
        // Inside the first box the hook advances the clock by one minute and calls OnTimer again,
        // three times in all. The nested counter also bounds the recursion should a nested call
        // reach the hook again.
        SetTrayMessageForTests([&](QWidget*, const QString& text) {
            m_f->m_messages << text;
            while (nested < 3) {
                ++nested;
                m_f->m_now += 60000;
                frame->OnTimer();
            }
        });
        // Moment gives seconds, and the clock runs in milliseconds, hence × 1000.
        m_f->m_now = TrayFixture::Moment(2026, 5, 5, 0, 0) * 1000;
        frame->OnTimer();
        QCOMPARE(nested, 3);
        // Three nested failing runs happened, yet only the first produced a message.
        QCOMPARE(m_f->m_messages.size(), 1);
        QVERIFY(m_f->m_messages.front().startsWith("I could not run " + m_f->Path("gone/Tovrin")));
        QVERIFY(frame->ScheduleTimer().isActive());
        // Once it is closed, the next failure is told again.
        m_f->m_now += 60000;
        frame->OnTimer();
        QCOMPARE(m_f->m_messages.size(), 2);
    }

    // The index path holds spaces, double and single quotes; it must reach the program as one argv
    // element, unchanged.
    void scheduledRunsPassThePathAsOneArgument() {
        const QString odd = m_f->Path("my \"best\" 'index' .Tov");
        const QString plain = m_f->Path("plain.Tov");
        // Only the update entry's index is created as a file; the plain one runs with "-b" though
        // it does not exist.
        Touch(odd);
        WriteSchedule({Daily(odd, true), Daily(plain, false)});
        auto frame = MakeFrame();
        QVERIFY(frame->ScheduleTimer().isActive());
        QCOMPARE(frame->ScheduleTimer().timerType(), Qt::PreciseTimer);
        // A precise timer firing at least once a minute lets minute-unit entries start on time.
        QVERIFY(frame->ScheduleTimer().interval() <= 60000);

        // Both entries of the tie at 03:00 run.
        m_f->m_now = TrayFixture::Moment(2026, 5, 5, 3, 0) * 1000 + 20;
        frame->OnTimer();
        QTRY_COMPARE(m_f->Records().size(), 2);
        QVector<Record> records = m_f->Records();
        // The two starts may be recorded in either order, so they are sorted before comparing.
        std::sort(records.begin(), records.end());
        QCOMPARE(records,
                 QVector<Record>({{"Tovrin", "-2", "-b", plain}, {"Tovrin", "-2", "-u", odd}}));
        QVERIFY(frame->ScheduleTimer().isActive());
        QVERIFY(m_f->m_messages.isEmpty());
    }

    void updateOfAnIndexInUseIsSkippedSilently() {
        const QString held = m_f->Path("held.Tov");
        const QString marker = m_f->Path("marker.Tov");
        Touch(held);
        // Another process holds the lock, as a main program with the index open.
        QProcess holder;
        // flock takes a shared lock on the index and keeps it while the shell waits on stdin;
        // "echo held" signals that the lock is taken.
        holder.start("flock", {"-s", held, "sh", "-c", "echo held; read x"});
        QVERIFY(holder.waitForReadyRead(10000));
        WriteSchedule({Daily(held, true), Daily(marker, false)});
        auto frame = MakeFrame();
        m_f->m_now = TrayFixture::Moment(2026, 5, 5, 3, 0) * 1000;
        frame->OnTimer();
        // Only the marker entry starts, so the held update was skipped, and no message was shown
        // for it.
        QTRY_COMPARE(m_f->Records().size(), 1);
        QCOMPARE(m_f->Records().front(), Record({"Tovrin", "-2", "-b", marker}));
        QVERIFY(m_f->m_messages.isEmpty());
        // Closing stdin ends the shell's read, so flock exits and releases the lock.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));

        // Free again: the next day's update runs.
        m_f->m_now = TrayFixture::Moment(2026, 5, 6, 3, 0) * 1000;
        frame->OnTimer();
        // The count goes from 1 to 3: the next day both entries run, the update among them.
        QTRY_COMPARE(m_f->Records().size(), 3);
        QVERIFY(m_f->Records().contains(Record({"Tovrin", "-2", "-u", held})));
    }

    void exitStopsTheTimer() {
        std::vector<std::vector<std::string>> started;
        // The hook records each argv and reports success, so nothing is really started and the
        // test can see any start at all.
        os::SetLauncherForTests([&](const std::vector<std::string>& argv, const std::string&) {
            started.push_back(argv);
            return 0;
        });
        WriteSchedule({Daily(m_f->Path("a.Tov"), false)});
        auto frame = MakeFrame(true);
        QSignalSpy exits(frame.get(), &CIconFrame::exitRequested);
        QVERIFY(frame->ScheduleTimer().isActive());
        // Action 4 is Exit; it must emit exitRequested once, stop the schedule timer and remove
        // the icon.
        frame->Menu()->actions()[4]->trigger();
        QCOMPARE(exits.size(), 1);
        QVERIFY(!frame->ScheduleTimer().isActive());
        QVERIFY(!frame->Icon());
        m_f->m_now = TrayFixture::Moment(2026, 5, 5, 3, 0) * 1000;
        // Even a tick at a due time after Exit must start nothing and must not restart the timer.
        frame->OnTimer();
        QVERIFY(started.empty());
        QVERIFY(!frame->ScheduleTimer().isActive());
    }

    void cancelKeepsAndOkWritesTheScheduleFile() {
        // Written as b then a; both are daily at 03:00, so the list shows them sorted by text as
        // a, b.
        WriteSchedule({Daily(m_f->Path("b.Tov"), false), Daily(m_f->Path("a.Tov"), true)});
        const QByteArray before = ReadBytes(m_f->SchedulePath());
        auto frame = MakeFrame();
        // WhenModal runs the callback once the list dialog is up: everything is removed, then the
        // dialog is cancelled.
        WhenModal<CScheduleListDlg>([](CScheduleListDlg* d) {
            d->List()->selectAll();
            d->OnRemove();
            QCOMPARE(d->List()->topLevelItemCount(), 0);
            d->reject();
        });
        frame->OnSchedule();
        // Cancel leaves the file byte for byte as it was and the running schedule at two entries.
        QCOMPARE(ReadBytes(m_f->SchedulePath()), before);
        QCOMPARE(frame->Runner().Schedule().size(), 2u);

        // OK writes the entries in the list's order, which is their new order.
        WhenModal<CScheduleListDlg>([](CScheduleListDlg* d) { d->accept(); });
        frame->OnSchedule();
        const ScheduleRead read = ReadScheduleFile(m_f->SchedulePath());
        QCOMPARE(read.entries.size(), 2u);
        // OK wrote a.Tov first, though the file held b.Tov first before, and the runner took
        // exactly what was written.
        QCOMPARE(QFile::decodeName(read.entries[0].m_strIndex.c_str()), m_f->Path("a.Tov"));
        QCOMPARE(frame->Runner().Schedule(), read.entries);
        QVERIFY(frame->ScheduleTimer().isActive());
    }

    void scheduleOpensOneDialogAtATime() {
        // A shared flag, captured by value, stays valid for the timer's lambda even if it fires
        // after the dialog's callback has returned.
        auto second = std::make_shared<bool>(false);
        auto frame = MakeFrame();
        // While the first dialog is open, OnSchedule is called again. The zero-delay timer would
        // fire inside any nested modal loop, find a different modal list dialog, note it and close
        // it.
        WhenModal<CScheduleListDlg>([&frame, second](CScheduleListDlg* first) {
            // Should a second dialog open after all, it is noted and closed.
            QTimer::singleShot(0, [first, second] {
                auto* other = qobject_cast<CScheduleListDlg*>(QApplication::activeModalWidget());
                if (other && other != first) {
                    *second = true;
                    other->reject();
                }
            });
            frame->OnSchedule();
            first->reject();
        });
        frame->OnSchedule();
        // Gives the queued timer a chance to run when no second dialog was opened.
        QTest::qWait(50);
        QVERIFY(!*second);
    }

    void failedSaveIsToldAndTheScheduleRunsFromMemory() {
        auto frame = MakeFrame();
        // A folder at the schedule file's path makes the save fail.
        QDir().mkpath(QString::fromStdString(m_f->SchedulePath()));  // a folder in its place
        frame->TakeSchedule({Daily(m_f->Path("a.Tov"), false)});
        // The failure gives exactly one message naming the path.
        QCOMPARE(m_f->m_messages.size(), 1);
        QVERIFY(m_f->m_messages[0].startsWith("The schedule could not be saved to " +
                                              QString::fromStdString(m_f->SchedulePath())));
        QCOMPARE(frame->Runner().Schedule().size(), 1u);
        QVERIFY(frame->ScheduleTimer().isActive());
        // The entry is still planned: with the fixture's clock before 03:00 on 2026-05-05, its
        // daily 03:00 start makes that moment the next deadline.
        QCOMPARE(frame->Runner().Plan().Deadline(), TrayFixture::Moment(2026, 5, 5, 3, 0));
    }

    void damagedFileIsToldKeptAndNotRunUntilSaved() {
        std::string bytes =
            EncodeSchedule({Daily(m_f->Path("a.Tov"), false), Daily(m_f->Path("b.Tov"), false)});
        // The byte named by the comment is overwritten with 7 so the second entry cannot be read.
        bytes[8 + 4 + 1 + m_f->Path("a.Tov").toUtf8().size() + 28] = 7;  // second entry's version
        QDir().mkpath(m_f->Path("XDG_CONFIG_HOME/tovrin"));
        QFile file(QString::fromStdString(m_f->SchedulePath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();

        auto frame = MakeFrame();
        // Loading keeps the one readable entry but neither runs it nor starts the timer until the
        // schedule is saved again.
        QCOMPARE(frame->Runner().Schedule().size(), 1u);
        QVERIFY(!frame->Runner().IsRunning());
        QVERIFY(!frame->ScheduleTimer().isActive());
        QTRY_COMPARE(m_f->m_messages.size(), 1);
        QVERIFY(
            m_f->m_messages[0].contains("could not be read completely: an entry has version 7"));

        // Saving the kept entries sets the unreadable file aside as ".damaged", writes a readable
        // file and starts the runner, without a further message.
        frame->TakeSchedule(frame->Runner().Schedule());
        QCOMPARE(ReadBytes(m_f->SchedulePath() + ".damaged"),
                 QByteArray(bytes.data(), bytes.size()));
        QCOMPARE(ReadScheduleFile(m_f->SchedulePath()).outcome, ScheduleRead::Outcome::ok);
        QVERIFY(frame->Runner().IsRunning());
        QCOMPARE(m_f->m_messages.size(), 1);
    }

    void addPresetsDailyAtThreeAndEditKeepsTheStart() {
        std::optional<CSchedule> seen;
        // The hook records the preset Add offers and presses OK on a real entry dialog without
        // changes; a refusal would return no entry.
        SetEditEntryForTests([&](QWidget*, const CSchedule& preset) -> std::optional<CSchedule> {
            seen = preset;
            CScheduleEntryDlg dialog(preset);
            dialog.accept();  // OK without changes
            if (dialog.result() != QDialog::Accepted) return {};
            return dialog.Entry();
        });
        CScheduleListDlg list({}, [this] { return m_f->m_now; });
        list.OnAdd();
        QVERIFY(seen);
        // Add presets daily at 03:00: start 0.125, interval 1, unit 1, no index and no update.
        QCOMPARE(seen->m_start, 0.125);
        QCOMPARE(seen->m_nInterval, 1);
        QCOMPARE(seen->m_nUnit, 1);
        QVERIFY(seen->m_strIndex.empty() && !seen->m_bJustUpdate);
        QCOMPARE(list.Schedule().size(), 1u);
        CSchedule added = list.Schedule()[0];
        QCOMPARE(added.m_start, 0.125);
        QCOMPARE(added.m_nInterval, 1);
        QCOMPARE(added.m_nUnit, 1);
        // The added entry is active, and it keeps the preset's timing.
        QVERIFY(added.m_bActive && !added.m_bJustUpdate);
        // At 15:00 the next run is tomorrow's 03:00.
        QCOMPARE(list.List()->topLevelItem(0)->text(0),
                 ScheduleDateText(OleDateFromParts(2026, 5, 5, 3, 0, 0)));
        // Added into an empty list, it still shows whole: the column follows.
        const int needed = list.List()->sizeHintForIndex(list.List()->model()->index(0, 0)).width();
        // The column is checked against the row's size hint, with both widths in the failure text.
        QVERIFY2(list.List()->columnWidth(0) >= needed,
                 qPrintable(QString("%1 < %2").arg(list.List()->columnWidth(0)).arg(needed)));

        // Edit shows the start, not the next run, and OK keeps it to the second.
        CSchedule dated =
            Daily(m_f->Path("x y.Tov"), true, OleDateFromParts(2026, 4, 1, 13, 37, 42));
        dated.m_nInterval = 6;
        dated.m_nUnit = 2;
        CScheduleEntryDlg edit(dated);
        QCOMPARE(edit.StartEdit()->text(), ScheduleDateText(dated.m_start));
        QVERIFY(edit.UnitButton(2)->isChecked());
        QVERIFY(edit.UpdateBox()->isChecked());
        QCOMPARE(edit.IntervalEdit()->text(), QStringLiteral("6"));
        edit.accept();
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        // Comparing whole seconds first gives a clearer failure than the full entry comparison
        // that follows.
        QCOMPARE(OleDateSeconds(edit.Entry().m_start), OleDateSeconds(dated.m_start));
        QCOMPARE(edit.Entry(), dated);
    }

    // At the fixture's 15:00, a runs next at tomorrow's 03:00 and b at tomorrow's 12:00, so a is
    // item 0.
    void editReplacesTheCaretItemAndCancelKeepsIt() {
        const CSchedule a = Daily(m_f->Path("a.Tov"), false);
        const CSchedule b = Daily(m_f->Path("b.Tov"), false, 0.5);
        CScheduleListDlg list({a, b}, [this] { return m_f->m_now; });
        list.List()->setCurrentItem(list.List()->topLevelItem(0));  // 03:00 sorts first
        // A hook returning no entry acts as Cancel; the schedule must stay as it was.
        SetEditEntryForTests([](QWidget*, const CSchedule&) { return std::optional<CSchedule>(); });
        list.OnEdit();
        QCOMPARE(list.Schedule(), std::vector<CSchedule>({a, b}));

        CSchedule later = a;
        later.m_start = 0.75;  // 18:00 today sorts before tomorrow's 12:00
        SetEditEntryForTests([&](QWidget*, const CSchedule& preset) {
            // QCOMPARE returns from the function it is in, so it is wrapped in a lambda returning
            // void inside a hook that must return an optional.
            [&] { QCOMPARE(preset, a); }();
            return std::optional<CSchedule>(later);
        });
        list.OnEdit();
        // The edited entry takes a's place, and the list still holds two items.
        QCOMPARE(list.Schedule(), std::vector<CSchedule>({later, b}));
        QCOMPARE(list.List()->topLevelItemCount(), 2);
    }

    void removeDeletesEverySelectedItem() {
        std::vector<CSchedule> entries;
        for (const char* name : {"a", "b", "c", "d"})
            entries.push_back(Daily(m_f->Path(name), false));
        CScheduleListDlg list(entries, [this] { return m_f->m_now; });
        // With nothing selected, Remove removes nothing.
        list.OnRemove();
        QCOMPARE(list.Schedule().size(), 4u);
        // All four entries tie at 03:00 and sort by name, so item i is entries[i]; a, b and d are
        // selected.
        for (int i : {0, 1, 3}) list.List()->topLevelItem(i)->setSelected(true);
        // NoUpdate puts the caret on b without changing the selection.
        list.List()->setCurrentItem(list.List()->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
        list.OnRemove();
        QCOMPARE(list.Schedule(), std::vector<CSchedule>({entries[2]}));
        // The caret moves on to the next item left, so Edit still has one.
        QCOMPARE(list.List()->currentItem(), list.List()->topLevelItem(0));
        list.List()->topLevelItem(0)->setSelected(true);
        // Removing the last item leaves no current item.
        list.OnRemove();
        QVERIFY(list.Schedule().empty());
        QVERIFY(!list.List()->currentItem());
    }

    // Enter on a focused button presses that button; OK takes it only from
    // the other controls. Enter on Remove once closed the list with OK.
    void enterPressesTheFocusedButton() {
        // Each button gets a fresh list with item 0 selected. Add and Edit reach the edit hook,
        // which cancels, so two entries remain; Remove takes the selected one, leaving one.
        const std::vector<CSchedule> entries = {Daily(m_f->Path("a.Tov"), false),
                                                Daily(m_f->Path("b.Tov"), false, 0.5)};
        int edits = 0;
        SetEditEntryForTests([&](QWidget*, const CSchedule&) {
            ++edits;
            return std::optional<CSchedule>();
        });
        for (const char* name : {"Add", "Edit", "Remove"}) {
            CScheduleListDlg list(entries, [this] { return m_f->m_now; });
            list.List()->topLevelItem(0)->setSelected(true);
            PressEnterOn(list, Button(list, name));
            // After every press the list is still open and has not been accepted.
            QVERIFY2(list.isVisible() && list.result() != QDialog::Accepted, name);
            QCOMPARE(list.Schedule().size(), std::strcmp(name, "Remove") == 0 ? 1u : 2u);
        }
        // Add and Edit each called the hook once.
        QCOMPARE(edits, 2);

        int browsed = 0;
        // An empty answer from the browse hook acts as a cancelled file dialog.
        SetBrowseIndexForTests([&](QWidget*, const QString&) {
            ++browsed;
            return QString();
        });
        CScheduleEntryDlg entry(Daily(m_f->Path("a.Tov"), false));
        PressEnterOn(entry, entry.BrowseButton());
        QCOMPARE(browsed, 1);
        QVERIFY(entry.isVisible() && entry.result() != QDialog::Accepted);
        // From a field, Enter still means OK.
        entry.IntervalEdit()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), entry.IntervalEdit());
        // Enter in the interval field accepts the entry dialog.
        QTest::keyClick(entry.IntervalEdit(), Qt::Key_Return);
        QCOMPARE(entry.result(), int(QDialog::Accepted));
    }

    // All three entries run at the same time, so only the text can order them.
    void listSortsByTextWithoutCase() {
        // Same next run: the index text decides, without regard to case.
        CScheduleListDlg list(
            {Daily("/b.Tov", false), Daily("/C.Tov", false), Daily("/A.Tov", false)},
            [this] { return m_f->m_now; });
        QStringList order;
        for (int i = 0; i < 3; ++i) order << list.List()->topLevelItem(i)->text(1);
        QCOMPARE(order, QStringList({"/A.Tov", "/b.Tov", "/C.Tov"}));
        // Extended selection is what allows Remove to delete several items at once.
        QCOMPARE(list.List()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list.List()->headerItem()->text(0), QStringLiteral("Time of next run"));
        QCOMPARE(list.List()->headerItem()->text(1), QStringLiteral("Index"));
    }

    void longIndexPathsScrollIntoViewWhole() {
        // Two indexes deep in one folder differ only at the end of the path:
        // the list scrolls sideways to it rather than cutting both off alike.
        const QString folder = QStringLiteral(
            "/home/reports/archive/department-of-regional-planning/quarterly-reviews/2026/");
        CScheduleListDlg list({Daily(folder + "North.Tov", false)}, [this] { return m_f->m_now; });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTreeWidget* tree = list.List();
        // fits holds when every item is visible, column 1 is at least as wide as each index text,
        // and the horizontal scroll bar has a range, meaning the column is wider than the view
        // instead of cut off.
        const auto fits = [tree] {
            const QFontMetrics metrics(tree->font());
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = tree->topLevelItem(i);
                if (tree->visualItemRect(item).isEmpty()) return false;
                if (tree->columnWidth(1) < metrics.horizontalAdvance(item->text(1))) return false;
            }
            return tree->horizontalScrollBar()->maximum() > 0;
        };
        QVERIFY(fits());
        SetEditEntryForTests([&](QWidget*, const CSchedule&) {
            return std::optional<CSchedule>(Daily(folder + "second-half/South-Region.Tov", true));
        });
        // The hook answers Add with a longer path in a subfolder; the same conditions must still
        // hold.
        list.OnAdd();
        QVERIFY(fits());
    }

    // Each case sets the start and interval texts and the preset's unit, presses OK, then checks
    // whether the dialog accepted and which message it showed.
    void entryDialogRefusesBadStartsIntervalsAndUnits() {
        struct Case {
            const char* start;
            const char* interval;
            int unit;
            const char* message;  // null: accepted
        } cases[] = {
            {"03:00", "0", 1, "Please enter a positive integer."},
            {"03:00", "2147483648", 1, "Please enter a positive integer."},
            {"03:00", "99999999999", 1, "Please enter a positive integer."},
            {"03:00", "-1", 1, "Please enter a positive integer."},
            {"03:00", "1.5", 1, "Please enter a positive integer."},
            {"03:00", "", 1, "Please enter a positive integer."},
            {"03:00", "1", 0, "Please choose the interval unit: Day, Hour or Minute."},
            {"25:00", "1", 1, "Invalid start time!"},
            {"", "1", 1, "Invalid start time!"},
            {"tomorrow", "1", 1, "Invalid start time!"},
            {"03:00", "2147483647", 3, nullptr},
            {" 12:30:15 ", " 7 ", 2, nullptr},
        };
        for (const Case& c : cases) {
            // Cleared for each case so the comparison sees only that case's message.
            m_f->m_messages.clear();
            CSchedule preset = Daily("", false);
            preset.m_nUnit = c.unit;
            CScheduleEntryDlg dialog(preset);
            dialog.StartEdit()->setText(c.start);
            dialog.IntervalEdit()->setText(c.interval);
            dialog.accept();
            // Names the failing case in the QVERIFY2 output.
            const QString label =
                QStringLiteral("%1 / %2 / %3").arg(c.start, c.interval).arg(c.unit);
            if (c.message) {
                QVERIFY2(dialog.result() != QDialog::Accepted, qPrintable(label));
                QCOMPARE(m_f->m_messages, QStringList({c.message}));
            } else {
                QVERIFY2(dialog.result() == QDialog::Accepted, qPrintable(label));
                QVERIFY(m_f->m_messages.isEmpty());
            }
        }
    }

    // Both a missing IndexPath folder and one that is a file make the browse hook receive the
    // current directory.
    void browseStartsInTheCurrentFolderWhenTheIndexFolderIsNone() {
        // The open-file dialog given a folder that is not there opened in its
        // parent with the folder's name filled in as the file to open.
        Touch(m_f->Path("plain"));
        for (const QString& folder : {m_f->Path("no-such-folder"), m_f->Path("plain")}) {
            RegWriteString(RegRoot::CurrentUser, "Options", "IndexPath", folder.toStdString());
            QStringList folders;
            SetBrowseIndexForTests([&](QWidget*, const QString& start) {
                folders << start;
                return QString();
            });
            CScheduleEntryDlg dialog(Daily("", false));
            dialog.BrowseButton()->click();
            QCOMPARE(folders, QStringList(QDir::currentPath()));
        }
    }

    void browseFillsTheIndexAndKeepsTheTypedStart() {
        QVERIFY(QDir().mkpath(m_f->Path("indexes")));
        RegWriteString(RegRoot::CurrentUser, "Options", "IndexPath",
                       m_f->Path("indexes").toStdString());
        QStringList folders;
        QString answer = m_f->Path("indexes/first.Tov");
        // The hook records the folder it is given and returns whatever answer holds at the time.
        SetBrowseIndexForTests([&](QWidget*, const QString& folder) {
            folders << folder;
            return answer;
        });
        CScheduleEntryDlg dialog(Daily("", false));
        dialog.BrowseButton()->click();
        QCOMPARE(dialog.IndexEdit()->text(), m_f->Path("indexes/first.Tov"));
        dialog.StartEdit()->setText("04:15");
        answer = m_f->Path("indexes/second.Tov");
        dialog.BrowseButton()->click();
        // An empty answer acts as Cancel and must not clear the index already filled in.
        answer.clear();  // Cancel changes nothing
        dialog.BrowseButton()->click();
        QCOMPARE(dialog.IndexEdit()->text(), m_f->Path("indexes/second.Tov"));
        QCOMPARE(dialog.StartEdit()->text(), QStringLiteral("04:15"));
        // All three browses started in the IndexPath folder, whatever index was filled in
        // meanwhile.
        QCOMPARE(folders, QStringList(3, m_f->Path("indexes")));
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because TrayTest, a Q_OBJECT class, is declared in this .cpp.
QTEST_MAIN(TrayTest)
#include "tray_qtest.moc"
