// The tray launcher's ways of asking and telling the user: message boxes
// (captioned with the program's name, OK only), the open-file dialog for an
// index and the entry dialog of the schedule. Each is a replaceable function
// so that tests answer instead of a person. User-interface thread only; a
// replacement is set before the windows that use it.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "schedule.h"

class QWidget;

using TrayMessageFn = std::function<void(QWidget* parent, const QString& text)>;
using BrowseIndexFn = std::function<QString(QWidget* parent, const QString& folder)>;
using EditEntryFn =
    std::function<std::optional<CSchedule>(QWidget* parent, const CSchedule& preset)>;

void ShowTrayMessage(QWidget* parent, const QString& text);
// The chosen path, or an empty text after Cancel.
QString BrowseForIndex(QWidget* parent, const QString& folder);
// Runs the entry dialog on the preset; nothing after Cancel.
std::optional<CSchedule> EditScheduleEntry(QWidget* parent, const CSchedule& preset);

// An empty function restores the real one.
void SetTrayMessageForTests(TrayMessageFn fn);
void SetBrowseIndexForTests(BrowseIndexFn fn);
void SetEditEntryForTests(EditEntryFn fn);
