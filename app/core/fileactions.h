// Open, Print, Edit and Quick View of a result file: the argument vector each
// starts (the file always its own last argument, never part of a shell
// string) and the command itself, which first extracts an archive member into
// a local copy for Open and Print. Open's copy is made read-only: the user
// edits the member in its archive, not a copy that goes away at exit.
// The command settings are read at each call. User-interface thread; the
// index and the copies object must outlive the call.
#pragma once

#include <string>
#include <vector>

class CFileIndex;
class CExtractedCopies;

// Settings: "options" "print" (default "lp"), "options" "editor" (default
// $VISUAL, $EDITOR, else "xdg-open"), "Quick View" "Path" (default
// "xdg-open"); Open is always "xdg-open". A relative file is made absolute
// from the current folder.
std::vector<std::string> LaunchArguments(const std::string& file);
std::vector<std::string> PrintArguments(const std::string& file);
std::vector<std::string> EditArguments(const std::string& file);
std::vector<std::string> QuickViewArguments(const std::string& file);

enum class FileAction { open, print, edit, quickView };

// Starts the action on path. A member of an archive is extracted first (Open,
// Print and Quick View, with the index's copy restriction), and the copy handed to
// copies, which deletes it at exit; Edit refuses members (false, nothing
// shown). False when nothing was started: a member that could not be
// extracted (the zip layer has told the user) or a program that could not be
// started (told here, with the system's reason).
bool RunFileAction(FileAction action, const std::string& path, const CFileIndex& index,
                   CExtractedCopies& copies);

// Starts argv detached; a failure is shown as "Could not start <program>:
// <the system's reason>". False when it failed.
bool StartProgram(const std::vector<std::string>& argv);
