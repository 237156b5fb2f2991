// TovrinUtil: the tray launcher and scheduler. It takes no command line;
// a second start finds the first one's bus name and ends.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLocale>
#include <QTimer>
#include <clocale>
#include <cstdio>

#include "host/folders.h"
#include "iconframe.h"
#include "qttext.h"
#include "schedulefile.h"
#include "settingsproblems.h"
#include "suiteicon.h"
#include "trayprompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TovrinUtil"));
    // Without a main window, closing the last dialog or message box would otherwise end the
    // program.
    QApplication::setQuitOnLastWindowClosed(false);
    // C library number formatting and parsing then use '.' as the decimal point whatever the
    // user's locale.
    std::setlocale(LC_NUMERIC, "C");
    UseDesktopIcons();

    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the single-instance check is skipped and the program runs anyway.
    if (bus.isConnected() && bus.interface()) {
        const auto reply = bus.interface()->registerService(
            QStringLiteral("com.saltfen.TovrinUtil"), QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
        // With neither queuing nor replacement, a name already held elsewhere is not granted; an
        // invalid reply or any answer but ServiceRegistered ends this start with status 0.
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            std::fprintf(stderr, "TovrinUtil is already running.\n");
            return 0;
        }
    }

    TrayOptions options;
    try {
        options.ownFolder = GetExecutableFolder();
    } catch (const std::exception&) {
        // Without its own folder the programs come from Settings\Path.
    }
    options.schedulePath = ScheduleFilePath();
    CIconFrame frame(std::move(options));
    std::string problems;
    for (const std::string& problem : CheckSettingsFiles()) problems += (problems.empty() ? "" : "\n\n") + problem;
    // Shown once the event loop runs, after the frame is built.
    if (!problems.empty())
        QTimer::singleShot(0, &frame, [problems] { ShowTrayMessage(nullptr, FromMessage(problems)); });
    // Queued, so quit runs from the event loop after OnExit has returned, not inside it.
    QObject::connect(&frame, &CIconFrame::exitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    return app.exec();
}
