// Tovrin, the main program: an index of the user's files and searches in it.
#include <QApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "automation/automationmain.h"
#include "automation/servicefile.h"
#include "core/commandids.h"
#include "core/commandline.h"
#include "core/shellentries.h"
#include "frame/mainframe.h"
#include "frame/qthost.h"
#include "registry.h"
#include "startup/singleinstance.h"
#include "startup/tovrinapplication.h"
#include "suiteicon.h"

namespace {

bool HasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(var); value && *value) return true;
    return false;
}

std::string CurrentFolder() {
    // Raw bytes, as the file system gives them.
    return QFile::encodeName(QDir::currentPath()).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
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
    UseDesktopIcons();
    // Numbers in stored and exchanged texts never follow the locale.
    std::setlocale(LC_NUMERIC, "C");
    CQtTovrinApp host;
    // An unattended run never waits for a user: its messages go to
    // standard error.
    if (!display || unattended) host.SetPresenter(std::make_unique<CStderrMessagePresenter>());

    CSingleInstance instance;
    if (!line.secondCopy && line.action != CommandLine::Action::kAutomation) {
        if (instance.ClaimName() == CSingleInstance::Claim::kOtherRuns) {
            if (CSingleInstance::HandOverTo(args, cwd)) return 0;
            // The running copy went away meanwhile: this one runs.
            instance.ClaimName();
        }
    }

    CTovrinApplication app(host);
    app.InitSettings();
    const bool firstRun =
        RegReadString(RegRoot::CurrentUser, "Recent File List", "File1", "").empty();
    RegisterShellEntries(QFile::encodeName(QApplication::applicationFilePath()).toStdString(),
                         SuiteIconSvg().toStdString());
    // Lets the session bus start this program for automation clients.
    QString serviceError;
    if (!InstallAutomationServiceFile(serviceError))
        std::fprintf(stderr, "Tovrin: %s\n", serviceError.toLocal8Bit().constData());
    app.CreateMainWindow();
    CMainFrame* frame = app.Frame();
    instance.SetIdleTest([&host] {
        return !QApplication::activeModalWidget() && !host.GetStopQuery().IsActive();
    });
    instance.SetProcessor([&](const std::vector<std::string>& handed, const std::string& folder) {
        if (frame->isMinimized()) frame->showNormal();
        frame->raise();
        frame->activateWindow();
        // An unattended run or a worker keeps to its own job.
        if (host.IsCommandLineMode() || host.IsBusy() || handed.empty()) return;
        app.ProcessCommandLine(ParseCommandLine(handed, folder));
    });

    if (unattended) {
        // A scheduled run shows itself without taking the focus.
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
        frame->showMinimized();
    } else {
        frame->show();
    }
    if (!app.ProcessCommandLine(line)) return app.ExitCode();
    if (firstRun && !unattended) frame->PostCommand(cmd::kHelpUsing);
    int code = QApplication::exec();
    app.ExitInstance();
    if (code == 0) code = app.ExitCode();
    return code;
}
