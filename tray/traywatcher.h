// Waiting for a status-notifier watcher (the desktop's tray) on the session
// bus before the tray icon is made: ready is called once, at once when the
// watcher is there or there is no session bus, else when it appears or when
// the bound runs out, whichever comes first. User-interface thread.
#pragma once

#include <functional>

class QObject;

inline constexpr const char* kStatusNotifierWatcher = "org.kde.StatusNotifierWatcher";

void WhenTrayMayExist(QObject* owner, int boundMilliseconds, std::function<void()> ready);
