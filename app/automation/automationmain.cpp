#include "automationmain.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMetaType>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "automationapp.h"
#include "automationnames.h"
#include "automationserver.h"
#include "base/exceptions.h"
#include "broker.h"
#include "suiteicon.h"

namespace {

// Takes a variable out of the environment: programs the server starts later
// (editors, viewers) must not see the token.
std::string TakeVariable(const char* name) {
    const char* value = std::getenv(name);
    std::string text = value ? value : "";
    unsetenv(name);
    return text;
}

void Complain(const QString& what) {
    std::fprintf(stderr, "Tovrin automation: %s\n", what.toLocal8Bit().constData());
}

int RunBroker() {
    CAutomationBroker broker(QDBusConnection::sessionBus());
    QString error;
    if (!broker.Start(error)) {
        Complain(error);
        return 1;
    }
    return QCoreApplication::exec();
}

int RunServer(const std::string& token, const std::string& broker, const std::string& owner,
              unsigned idleSeconds) {
    CAutomationApp app;
    // Nobody could see or close a window made on the offscreen platform for
    // want of a display, and an open window keeps the server.
    app.SetWindowsAllowed(!std::getenv(automation::kPlatformChosenVariable) ||
                          CAutomationApp::HasDisplay());
    try {
        app.UsePrivateFolders();
    } catch (const CException& e) {
        Complain(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    int status = 0;
    {
        CAutomationServer server(app, QDBusConnection::sessionBus(), QString::fromStdString(owner),
                                 idleSeconds);
        QString error;
        if (!server.Start(QString::fromStdString(token), QString::fromStdString(broker), error)) {
            Complain(error);
            return 1;
        }
        status = QCoreApplication::exec();
    }
    return status;
}

}  // namespace

bool IsAutomationStart(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], automation::kAutomationOption) == 0) return true;
    return false;
}

int RunAutomation(int argc, char** argv) {
    const std::string token = TakeVariable(automation::kTokenVariable);
    const std::string owner = TakeVariable(automation::kOwnerVariable);
    const std::string idle = TakeVariable(automation::kIdleVariable);
    const std::string broker = TakeVariable(automation::kBrokerVariable);
    // A server shows a window only on request and the password prompt only
    // with a display: without one it runs on the offscreen platform.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        // The servers the broker starts inherit the choice and this mark.
        setenv(automation::kPlatformChosenVariable, "1", 1);
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* x11 = std::getenv("DISPLAY");
        setenv("QT_QPA_PLATFORM",
               wayland && *wayland ? "wayland;xcb;offscreen"
               : x11 && *x11       ? "xcb;offscreen"
                                   : "offscreen",
               1);
    }
    QApplication qtApp(argc, argv);
    // The adaptors' slots name this type; QtDBus finds a slot by its
    // parameter types' names, which resolve only once a type is registered.
    qRegisterMetaType<QDBusObjectPath>();
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    // A client may ask a server for its window.
    UseDesktopIcons();
    if (token.empty()) return RunBroker();
    const unsigned idleSeconds = static_cast<unsigned>(std::strtoul(idle.c_str(), nullptr, 10));
    return RunServer(token, broker, owner, idleSeconds);
}
