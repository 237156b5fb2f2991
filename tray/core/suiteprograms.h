// Finding and starting the suite's programs, and the update probe of a
// scheduled run. A program starts from TovrinUtil's own folder when it lies
// there, else from the folder in Settings\Path (which a main program started
// from removable media rewrites, so the installed launcher must prefer its own
// folder), else by its bare name on PATH. Starts go through os::LaunchDetached
// with argument vectors; the index path of a scheduled run is one argument.
// Plain functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "schedule.h"

inline constexpr const char* kMainProgram = "Tovrin";
inline constexpr const char* kNoteProgram = "TovrinNote";

// ownFolder: TovrinUtil's own folder, without or with a trailing '/'.
std::string SuiteProgramPath(const std::string& name, const std::string& ownFolder);

// "-2", then "-u" or "-b", then the index path, after the program.
std::vector<std::string> ScheduledRunArguments(const std::string& program, const CSchedule& entry);

// Whether an update may start now: the index opens for exclusive writing
// without waiting (a main program that has it open holds a lock, so this
// fails) and is closed again at once. A missing file fails too.
bool IndexFreeForUpdate(const std::string& indexPath);
