// Tovrin, the main program: an index of the user's files and searches in it.
#include <QApplication>
#include <clocale>

#include "automation/automationmain.h"
#include "frame/mainframe.h"
#include "frame/qthost.h"
#include "startup/tovrinapplication.h"

int main(int argc, char** argv) {
    // Started by the bus for automation clients: no window, no hand-over,
    // nothing written at exit.
    if (IsAutomationStart(argc, argv)) return RunAutomation(argc, argv);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovrin"));
    // Numbers in stored and exchanged texts never follow the locale.
    std::setlocale(LC_NUMERIC, "C");
    CQtTovrinApp host;
    int code = 0;
    {
        CTovrinApplication app(host);
        app.InitSettings();
        app.CreateMainWindow();
        QStringList args = QApplication::arguments();
        args.removeFirst();
        app.Frame()->show();
        if (!app.ProcessCommandLine(args)) return app.ExitCode();
        code = QApplication::exec();
        app.ExitInstance();
        if (code == 0) code = app.ExitCode();
    }
    return code;
}
