// The suite's own icon and the icon theme the programs take their command
// icons from. The icon is the one picture of the suite: windows and the tray
// item show it, and the install puts the same file beside the desktop entries
// and the index documents' MIME type. User-interface thread.
#pragma once

#include <QIcon>

// The icon theme that stands in when the desktop names none; build.sh
// installs it.
inline constexpr char kFallbackIconTheme[] = "breeze";

QIcon SuiteIcon();
// The SVG text of the suite icon, for the per-user copy beside the desktop
// entry.
QByteArray SuiteIconSvg();

// Takes icons from the desktop's theme, and from the fallback theme for
// names it lacks or when it names none (no desktop, or the offscreen
// platform); makes the suite icon every window's default. Call once the
// application object exists.
void UseDesktopIcons();
