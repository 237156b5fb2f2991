// How a dialog refuses what was typed into one of its fields: the message in
// a plain box (shown in quiet mode too: a person is at the dialog), then the
// focus back on that field with its text selected. User-interface thread.
#pragma once

#include <string>

class QWidget;

void RefuseField(QWidget* field, const std::string& message);
// A plain box with an OK button, never swallowed by quiet mode.
void ShowPlainMessage(const std::string& message);
