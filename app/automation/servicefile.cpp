/*
 * Builds and installs the D-Bus session service file that lets the bus start this program with the
 * automation option when a client asks for the broker name. The file goes under dbus-1/services in
 * the user's writable data folder.
 */
#include "servicefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "automationnames.h"
#include "core/commandlinejob.h"

QString AutomationServiceText(const QString& programPath) {
    QString program = programPath;
    // Quoting happens only for a path with a space or a double quote: /opt/my app/prog becomes
    // "/opt/my app/prog", and backslashes are doubled only in that quoted form.
    if (program.contains(QLatin1Char(' ')) || program.contains(QLatin1Char('"'))) {
        program.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        program.replace(QLatin1Char('"'), QLatin1String("\\\""));
        program = QLatin1Char('"') + program + QLatin1Char('"');
    }
    return QStringLiteral("[D-BUS Service]\nName=") + automation::kBrokerName +
           QStringLiteral("\nExec=") + program + QLatin1Char(' ') +
           QLatin1String(automation::kAutomationOption) + QLatin1Char('\n');
}

bool InstallAutomationServiceFile(QString& error) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/dbus-1/services");
    const QString path = folder + QLatin1Char('/') + automation::kBrokerName +
                         QStringLiteral(".service");
    const QByteArray text =
        AutomationServiceText(QFile::decodeName(ProgramEntryPath().c_str())).toUtf8();
    QFile existing(path);
    // When the file already holds the same bytes nothing is written; a file that can't be read
    // falls through to the write.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text) return true;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("Cannot create ") + folder;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
