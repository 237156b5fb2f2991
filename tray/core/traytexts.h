// The tray launcher's messages, with their "%s" and "%d" filled in one pass
// (a "%d" inside a path stays as it is). The caption of every message box is
// the program's name. Pure functions; any thread.
#pragma once

#include <string>

inline constexpr const char* kTrayCaption = "TovrinUtil";

// A program of the suite that did not start (menu command or scheduled run).
std::string CouldNotRunMessage(const std::string& path, int err);
// "Tovrin 2nd Copy" that did not start.
std::string CouldNotRunSecondCopyMessage(const std::string& path, int err);
// schedule.dat that was read only in part (or not at all).
std::string DamagedScheduleMessage(const std::string& path, const std::string& reason,
                                   std::size_t entriesRead);
// A save that failed; the schedule goes on from memory.
std::string ScheduleNotSavedMessage(const std::string& path, const std::string& reason);

// Fills each "%s" with the next text and each "%d" with the next number.
std::string FillFormat(const std::string& format, std::initializer_list<std::string> texts,
                       std::initializer_list<long long> numbers);
