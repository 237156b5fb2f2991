#include "iconframe.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <algorithm>

#include "os/errtext.h"
#include "os/launch.h"
#include "qttext.h"
#include "schedulefile.h"
#include "schedulelistdlg.h"
#include "suiteicon.h"
#include "suiteprograms.h"
#include "trayprompts.h"
#include "traytexts.h"
#include "traywatcher.h"

CIconFrame::CIconFrame(TrayOptions options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_runner(m_options.clock, m_options.ownFolder) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CIconFrame::OnTimer);

    m_pMenu = std::make_unique<QMenu>();
    struct Item {
        const char* text;
        void (CIconFrame::*slot)();
    } items[] = {
        {"Note", &CIconFrame::OnNote},
        {"Tovrin", &CIconFrame::OnRunMain},
        {"Tovrin 2nd Copy", &CIconFrame::OnRunMainSecondCopy},
        {"Schedule", &CIconFrame::OnSchedule},
        {"Exit", &CIconFrame::OnExit},
        {"Cancel", nullptr},  // choosing it only closes the menu
    };
    for (const Item& item : items) {
        QAction* action = m_pMenu->addAction(tr(item.text));
        if (item.slot) connect(action, &QAction::triggered, this, item.slot);
    }

    LoadSchedule();
    if (m_options.makeIcon)
        WhenTrayMayExist(this, m_options.trayWaitMilliseconds, [this] {
            if (!m_bExited) MakeIcon();
        });
}

CIconFrame::~CIconFrame() = default;

void CIconFrame::MakeIcon() {
    m_pIcon = new QSystemTrayIcon(SuiteIcon(), this);
    m_pIcon->setToolTip(QStringLiteral("Tovrin"));
    m_pIcon->setContextMenu(m_pMenu.get());
    connect(m_pIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                // Each left click starts the main program, a double click twice.
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                    OnRunMain();
            });
    m_pIcon->show();
}

void CIconFrame::LoadSchedule() {
    const ScheduleRead read = ReadScheduleFile(m_options.schedulePath);
    const bool whole =
        read.outcome == ScheduleRead::Outcome::ok || read.outcome == ScheduleRead::Outcome::missing;
    m_bDamagedFile = !whole;
    m_runner.SetSchedule(read.entries, whole);
    ArmTimer();
    if (!whole) {
        const QString text = FromMessage(
            DamagedScheduleMessage(m_options.schedulePath, read.reason, read.entries.size()));
        // Told once the event loop runs, so that start-up is not held up.
        QTimer::singleShot(0, this, [text] { ShowTrayMessage(nullptr, text); });
    }
}

void CIconFrame::SaveSchedule() {
    const std::string& path = m_options.schedulePath;
    int err = 0;
    std::string reason;
    if (m_bDamagedFile) {
        std::string copy;
        if (KeepDamagedCopy(path, copy, err))
            m_bDamagedFile = false;
        else
            reason = "The damaged file could not be kept: " + ErrnoText(err);
    }
    if (reason.empty() && !WriteScheduleFile(path, m_runner.Schedule(), err))
        reason = ErrnoText(err);
    if (!reason.empty())
        ShowTrayMessage(nullptr, FromMessage(ScheduleNotSavedMessage(path, reason)));
}

void CIconFrame::TakeSchedule(std::vector<CSchedule> schedule) {
    m_runner.SetSchedule(std::move(schedule), !m_bExited);
    ArmTimer();
    SaveSchedule();
}

void CIconFrame::ArmTimer() {
    const std::optional<std::int64_t> wait = m_runner.WaitMilliseconds();
    if (wait)
        m_timer.start(static_cast<int>(*wait));
    else
        m_timer.stop();
}

void CIconFrame::OnTimer() {
    const std::vector<ScheduledStart> starts = m_runner.Wake();
    // Armed before any message box, whose own event loop keeps the schedule going.
    ArmTimer();
    // One box tells that the main program cannot be started, whichever runs
    // failed. The timer fires inside an open box too: without the flag, a run
    // every minute that cannot start would stack one more box each minute.
    const auto failed = std::find_if(starts.begin(), starts.end(), [](const ScheduledStart& s) {
        return s.outcome == ScheduledStart::Outcome::failed;
    });
    if (failed == starts.end() || m_bRunFailureShown) return;
    m_bRunFailureShown = true;
    ShowTrayMessage(nullptr, FromMessage(CouldNotRunMessage(failed->argv.front(), failed->err)));
    m_bRunFailureShown = false;
}

void CIconFrame::RunProgram(const char* name) {
    const std::string path = SuiteProgramPath(name, m_options.ownFolder);
    if (int err = os::LaunchDetached({path}))
        ShowTrayMessage(nullptr, FromMessage(CouldNotRunMessage(path, err)));
}

void CIconFrame::OnRunMain() { RunProgram(kMainProgram); }

void CIconFrame::OnNote() { RunProgram(kNoteProgram); }

void CIconFrame::OnRunMainSecondCopy() {
    const std::string path = SuiteProgramPath(kMainProgram, m_options.ownFolder);
    if (int err = os::LaunchDetached({path, "-2"}))
        ShowTrayMessage(nullptr, FromMessage(CouldNotRunSecondCopyMessage(path, err)));
}

void CIconFrame::OnSchedule() {
    // The menu stays usable while the dialog is open: a second Schedule shows
    // the open dialog rather than a second one whose OK would overwrite it.
    if (m_pScheduleDialog) {
        m_pScheduleDialog->raise();
        m_pScheduleDialog->activateWindow();
        return;
    }
    CScheduleListDlg dialog(m_runner.Schedule(), m_options.clock);
    m_pScheduleDialog = &dialog;
    const int result = dialog.exec();
    m_pScheduleDialog = nullptr;
    if (result == QDialog::Accepted && !m_bExited) TakeSchedule(dialog.Schedule());
}

void CIconFrame::OnExit() {
    m_bExited = true;
    m_runner.Stop();
    m_timer.stop();
    if (m_pIcon) {
        m_pIcon->hide();
        delete m_pIcon;
        m_pIcon = nullptr;
    }
    emit exitRequested();
}
