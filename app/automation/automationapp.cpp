/*
 * Turns every message box into a line of the message log with the box's default answer, and shows
 * the password prompt only on a real display platform, marking the time it is open.
 */
#include "automationapp.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>

#include "host/folders.h"
#include "host/headlessapp.h"
#include "qttext.h"

CAutomationApp::CAutomationApp() { SetTovrinApp(this); }

CAutomationApp::~CAutomationApp() { SetTovrinApp(nullptr); }

void CAutomationApp::UsePrivateFolders() {
    SetTempDir(GetPrivateTempFolder());
    SetProgramFolder(GetExecutableFolder());
}

int CAutomationApp::ShowMessageBox(const std::string& text, unsigned type, unsigned) {
    AddToMessageLog(text + "\n");
    return DefaultAnswer(type);
}

bool CAutomationApp::HasDisplay() {
    // A plain QCoreApplication, with no GUI at all, cannot show a dialog.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool CAutomationApp::AskPassword(const std::string& message, std::string& password) {
    if (!HasDisplay()) {
        AddToMessageLog(message + "\n");
        return false;
    }
    // Set before the modal dialog starts its own event loop, where other D-Bus calls may arrive
    // and be refused as busy.
    m_bInDialog.store(true);
    bool ok = false;
    const QString answer =
        QInputDialog::getText(nullptr, QStringLiteral("Tovrin"), FromMessage(message),
                              QLineEdit::Password, QString(), &ok);
    m_bInDialog.store(false);
    if (!ok) return false;
    password = ToCp1252(answer);
    return true;
}
