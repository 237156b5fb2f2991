#include "startup/windowprogram.h"

#include <QApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "automation/automationmain.h"
#include "automation/servicefile.h"
#include "core/commandids.h"
#include "core/commandline.h"
#include "core/commandlinejob.h"
#include "core/earlyjob.h"
#include "core/shellentries.h"
#include "frame/framedwait.h"
#include "frame/mainframe.h"
#include "frame/qthost.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "registry.h"
#include "settingsproblems.h"
#include "startup/singleinstance.h"
#include "startup/tovrinapplication.h"
#include "suiteicon.h"

namespace {

std::string CurrentFolder() {
    // Raw bytes, as the file system gives them.
    return QFile::encodeName(QDir::currentPath()).toStdString();
}

// Ends the process once everything of ours is gone: the files it keeps are
// written (the settings as each value is set, the index by its save), so
// only the toolkit's own teardown is left, which nobody waits for.
[[noreturn]] void EndWithoutToolkitTeardown(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

// The program with its window on the running QApplication; returns the
// exit status. Everything it makes is destroyed before it returns.
// display: the start found one (else the window is on the offscreen
// platform).
int RunMainWindow(const std::vector<std::string>& args, const std::string& cwd,
                  const CommandLine& line, bool display, std::unique_ptr<CEarlyJob> early) {
    const bool unattended = IsCommandLineAction(line.action);
    // A build or update needs no window: its worker starts as soon as the
    // index can be opened and runs while the window is built (the line
    // completes the start below). Only the window needs the icons, and an
    // unattended run shows no message box before it.
    const bool jobFirst =
        line.action == CommandLine::Action::kBuild || line.action == CommandLine::Action::kUpdate;
    if (!jobFirst) UseDesktopIcons();
    // Numbers in stored and exchanged texts never follow the locale.
    std::setlocale(LC_NUMERIC, "C");
    // A job begun before this part was loaded keeps its host, which the
    // window's host takes over from.
    const std::unique_ptr<CQtTovrinApp> hostObject =
        early ? std::make_unique<CQtTovrinApp>(early->GetHost()) : std::make_unique<CQtTovrinApp>();
    CQtTovrinApp& host = *hostObject;
    // An unattended run never waits for a user: its messages go to
    // standard error, except what the user's own actions in its window ask.
    if (!display)
        host.SetPresenter(std::make_unique<CStderrMessagePresenter>());
    else if (unattended)
        host.SetPresenter(std::make_unique<CUnattendedMessagePresenter>(
            std::make_unique<CQtMessagePresenter>(), std::make_unique<CStderrMessagePresenter>()));

    CSingleInstance instance;
    // Unattended work runs on its own, as "-2" does: it reports its own exit
    // status and never takes the user's window over. Nor does it take the
    // name, which would leave later starts handed to a copy that drops them.
    // An index with drive-relative roots is found from this start's folder
    // (CDTovrin's is the medium), which the running copy does not share:
    // this copy runs it itself.
    if (!line.secondCopy && !unattended && line.action != CommandLine::Action::kAutomation) {
        if (instance.ClaimName() == CSingleInstance::Claim::kOtherRuns &&
            !CFileIndex::HasDriveRelativeRoots(line.path)) {
            std::string refusal;
            switch (CSingleInstance::HandOverTo(args, cwd, refusal)) {
                case CSingleInstance::HandOverResult::kTaken:
                    return 0;
                case CSingleInstance::HandOverResult::kRefused:
                case CSingleInstance::HandOverResult::kBusGone:
                    std::fprintf(stderr, "Tovrin: %s\n", refusal.c_str());
                    return 1;
                case CSingleInstance::HandOverResult::kNoCopy:
                    // The running copy went away meanwhile: this one runs.
                    instance.ClaimName();
                    break;
            }
        }
    }

    CTovrinApplication app(host);
    if (early)
        app.LoadRecentList();
    else
        app.InitSettings();
    const bool firstRun =
        RegReadString(RegRoot::CurrentUser, "Recent File List", "File1", "").empty();
    if (jobFirst) {
        if (early)
            app.AdoptCommandLineJob(std::move(early));
        else
            app.StartCommandLineJob(line);
        UseDesktopIcons();
    }
    RegisterShellEntries(ProgramEntryPath(), SuiteIconSvg().toStdString());
    // Lets the session bus start this program for automation clients.
    QString serviceError;
    if (!InstallAutomationServiceFile(serviceError))
        std::fprintf(stderr, "Tovrin: %s\n", serviceError.toLocal8Bit().constData());
    app.CreateMainWindow();
    CMainFrame* frame = app.Frame();
    // Lines handed over wait for this start's own line to have run.
    bool ownLineTaken = false;
    instance.SetIdleTest([&host, &ownLineTaken] {
        return ownLineTaken && !QApplication::activeModalWidget() && !host.GetStopQuery().IsActive();
    });
    instance.SetProcessor([&](const std::vector<std::string>& handed, const std::string& folder) {
        frame->BringForward();
        // A worker keeps to its own job.
        if (host.IsBusy() || handed.empty()) return;
        const CommandLine handedLine = ParseCommandLine(handed, folder);
        // Our own starts run these on their own; from another caller they
        // would turn the user's window into an unattended run.
        if (IsCommandLineAction(handedLine.action)) return;
        app.ProcessCommandLine(handedLine);
    });

    if (unattended) {
        // A scheduled run shows itself without taking the focus.
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
        frame->showMinimized();
    } else {
        ShowFramed(*frame);
    }
    // An unattended run has them on standard error already.
    if (!unattended && line.action != CommandLine::Action::kAutomation) {
        for (const std::string& problem : CheckSettingsFiles())
            AppMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
    }
    ownLineTaken = true;
    if (!app.ProcessCommandLine(line)) return app.ExitCode();
    if (firstRun && !unattended) frame->PostCommand(cmd::kHelpUsing);
    int code = QApplication::exec();
    app.ExitInstance();
    if (code == 0) code = app.ExitCode();
    return code;
}

}  // namespace

int RunWindowProgram(int argc, char** argv, std::unique_ptr<CEarlyJob> early) {
    // Started by the bus for automation clients: no window, no hand-over,
    // nothing written at exit.
    if (IsAutomationStart(argc, argv)) return RunAutomation(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string cwd = CurrentFolder();
    const CommandLine line = ParseCommandLine(args, cwd);
    if (line.action == CommandLine::Action::kEnd) return 0;

    const bool unattended = IsCommandLineAction(line.action);
    const bool display = HasDisplay();
    if (!display) {
        if (!unattended && line.action != CommandLine::Action::kAutomation) {
            std::fprintf(stderr,
                         "Tovrin: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is "
                         "set).\nOnly -b, -u and -c run without one.\n");
            return 1;
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovrin"));
    const int code = RunMainWindow(args, cwd, line, display, std::move(early));
    // A command-line run's outcome is settled once its window, document and
    // index lock are gone; the toolkit's teardown would only keep the
    // caller (a schedule, a script) waiting for the status.
    if (unattended) EndWithoutToolkitTeardown(code);
    return code;
}
