// The tray launcher without a window: it owns the notification-area icon
// (tooltip "Tovrin"), its menu (Note, Tovrin, Tovrin 2nd Copy, Schedule,
// Exit, Cancel), the schedule with its single-shot precise timer, and the
// starts of the suite's programs. The icon is made once a status-notifier
// watcher is on the session bus (or a bounded wait for one ran out), since
// the toolkit keeps its first answer on whether a tray exists; the schedule
// runs meanwhile. User-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "schedulerunner.h"

class QAction;
class CScheduleListDlg;
class QMenu;
class QSystemTrayIcon;

struct TrayOptions {
    ScheduleClock clock = SystemScheduleClock();
    std::string ownFolder;     // TovrinUtil's own folder
    std::string schedulePath;  // the schedule file
    int trayWaitMilliseconds = 120000;
    bool makeIcon = true;
};

class CIconFrame : public QObject {
    Q_OBJECT
public:
    explicit CIconFrame(TrayOptions options, QObject* parent = nullptr);
    ~CIconFrame() override;

    QMenu* Menu() const { return m_pMenu.get(); }
    QSystemTrayIcon* Icon() const { return m_pIcon; }
    const CScheduleRunner& Runner() const { return m_runner; }
    const QTimer& ScheduleTimer() const { return m_timer; }

    // Replaces the schedule as the dialog's OK does: saves it and re-arms.
    void TakeSchedule(std::vector<CSchedule> schedule);

signals:
    void exitRequested();

public slots:
    void OnRunMain();
    void OnRunMainSecondCopy();
    void OnNote();
    void OnSchedule();
    void OnExit();
    void OnTimer();

private:
    void MakeIcon();
    void LoadSchedule();
    void SaveSchedule();
    void ArmTimer();
    void RunProgram(const char* name);

    TrayOptions m_options;
    CScheduleRunner m_runner;
    QTimer m_timer;
    std::unique_ptr<QMenu> m_pMenu;
    QSystemTrayIcon* m_pIcon = nullptr;
    bool m_bDamagedFile = false;  // read only in part: keep a copy before the first save
    bool m_bExited = false;
    bool m_bRunFailureShown = false;  // a failed scheduled run is being told
    QPointer<CScheduleListDlg> m_pScheduleDialog;  // while it is open
};
