// The picture of the tray icon, drawn rather than loaded so the program needs
// no installed file. User-interface thread.
#pragma once

#include <QIcon>

QIcon TrayIconPicture();
