// The per-user shell entries of the main program: a desktop entry
// "tovrin.desktop" that opens index documents, and the MIME type
// "application/x-tovrin-index" for "*.Tov" and "*.tov", under
// $XDG_DATA_HOME (applications/, mime/packages/). Each file is written only
// when its text changed, through a temporary sibling and rename; then the
// desktop's caches are renewed (update-mime-database, update-desktop-database)
// through the launcher. Plain functions; any thread.
#pragma once

#include <string>

// The program path quoted as the Desktop Entry rules ask for an Exec key.
std::string QuoteExecArgument(const std::string& path);
std::string DesktopEntryText(const std::string& programPath);
std::string MimeTypeText();
// True when something was written (the caches were renewed then).
bool RegisterShellEntries(const std::string& programPath);
