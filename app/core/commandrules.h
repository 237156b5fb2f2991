// The enable rules of the main window's commands that depend on the busy
// flag or on the focused result file: which commands a running worker
// disables, and when File/Edit may act on the current file. Pure; any thread.
#pragma once

#include <string>

// The commands that touch the index, or the results list's rows (which
// name its records), and so are disabled while a worker runs (Stop is the
// one enabled only then).
bool IsDisabledWhileBusy(unsigned id);

// File/Launch and File/Print: exactly one row selected.
bool IsOneRowSelected(int selectedRows);

// File/Edit: exactly one row selected and the current file a plain file,
// not a member of an archive (a real folder named like an archive does not
// make one).
bool CanEditFile(int selectedRows, const std::string& currentFile);
