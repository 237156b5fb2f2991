// Saving a note as a new dated text file in the notes folder, where an index
// can find it later. The name is TN<date>_<n>.txt: n starts one past the
// number of that day's notes and moves past every name already taken. The
// note is written and flushed into a file without a name (or, where the file
// system cannot make one, a hidden stand-in) and only then linked under its
// name, which never replaces a file: two note takers saving at once never
// share one file, and a save that fails or is killed leaves no empty or
// partial note for an index to pick up. Plain functions without state; any
// thread.
#pragma once

#include <string>

// The notes folder of the setting TovrinNote\Folder (default "."), made
// absolute against currentFolder when it is relative. No trailing '/'
// is added or removed.
std::string NotesFolderFromSetting(const std::string& value, const std::string& currentFolder);
// The same for the current user's setting and the process's current folder.
std::string ReadNotesFolder();

// What the user must hear before writing a note: settings files that cannot
// be used (so the folder setting may not be the one meant) and the folder
// the note then goes to; empty when all is well.
std::string SettingsWarning(const std::string& folder);

// Today's local date as the eight digits of a note's name (YYYYMMDD).
std::string TodayForNoteName();

// The bytes of a note: the typed text (UTF-8, lines separated by LF) with
// CR LF between lines and nothing added at the end. NULs are dropped, since
// a text file for the user never holds one.
std::string NoteFileBytes(const std::string& text);

struct NoteSaveResult {
    int error = 0;     // 0 once the note is saved, else the errno of the failure
    std::string path;  // the file written
};

NoteSaveResult SaveNote(const std::string& folder, const std::string& date, const std::string& bytes);

// What the user is told when a save fails: the fixed text, the system's
// reason and the folder the note could not be saved in.
std::string NoteSaveFailureMessage(int error, const std::string& folder);
