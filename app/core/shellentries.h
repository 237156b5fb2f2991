// The suite's shell entries: the desktop entries of the programs (the main
// program's "tovrin.desktop" opens index documents), the MIME type
// "application/x-tovrin-index" for "*.Tov" in any case, and the suite icon
// "tovrin" that both name. At each interactive start the main program
// registers its own under $XDG_DATA_HOME (applications/, mime/packages/,
// icons/hicolor/scalable/apps/); the install writes the same texts for the
// installed programs. Each file is written only when its text changed,
// through a temporary sibling and rename; then the desktop's caches are
// renewed (update-mime-database, update-desktop-database) through the
// launcher. Plain functions; any thread.
#pragma once

#include <string>

inline constexpr char kSuiteIconName[] = "tovrin";
inline constexpr char kMainEntryName[] = "tovrin.desktop";
inline constexpr char kNoteEntryName[] = "tovrinnote.desktop";
inline constexpr char kTrayEntryName[] = "tovrinutil.desktop";
inline constexpr char kMimeFileName[] = "tovrin.xml";

// The program path quoted as the Desktop Entry rules ask for an Exec key.
std::string QuoteExecArgument(const std::string& path);
std::string DesktopEntryText(const std::string& programPath);
std::string NoteEntryText(const std::string& programPath);
// For the menu and for the autostart folder alike.
std::string TrayEntryText(const std::string& programPath);
std::string MimeTypeText();
// iconSvg: the suite icon's file; an empty one is not written. True when
// something was written (the caches were renewed then).
bool RegisterShellEntries(const std::string& programPath, const std::string& iconSvg);
