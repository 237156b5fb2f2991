// DeferredThemeIcon: a desktop-theme icon that is looked up when it is first
// drawn or asked about, not when a command is given it. A name the theme
// lacks costs a search of every folder of the theme and of its fallback,
// for the name and each shorter form of it (tens of milliseconds), and most
// command icons are only needed once a menu opens, so the window's start
// does not wait for them.
// User-interface thread only, as every icon.
#pragma once

#include <QIcon>

QIcon DeferredThemeIcon(const QString& name);
