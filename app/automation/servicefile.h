// The D-Bus service file through which the session bus starts the broker on
// demand: "[D-BUS Service]", Name=com.saltfen.Tovrin, Exec=<program>
// -Automation. The interactive start installs it per user, beside the
// desktop entry, in $XDG_DATA_HOME/dbus-1/services; the build writes one for
// the tests. User-interface thread.
#pragma once

#include <QString>

// The file's text for the program at programPath (quoted for the bus's
// Exec rules when it holds blanks).
QString AutomationServiceText(const QString& programPath);
// Writes the per-user file for this executable unless it already says the
// same; false (with the reason) when it cannot be written.
bool InstallAutomationServiceFile(QString& error);
