// The schedule file: "schedule.dat" in $XDG_CONFIG_HOME/tovrin/, little-endian
// (layout in engine/FORMAT.md): version 1, the entry count, then each entry
// (entry version 1, the index path with the archive's string length prefix,
// the start's status and OLE date, interval, unit, just-update and active
// flags). Reading goes entry by entry against the bytes that are left and is
// never sized from the count, so a damaged file yields the entries before the
// damage and a reason. Writing replaces the file through a temporary sibling.
// Plain functions; any thread, one writer at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "schedule.h"

struct ScheduleRead {
    enum class Outcome { ok, missing, unreadable, damaged };
    Outcome outcome = Outcome::ok;
    std::vector<CSchedule> entries;  // read so far; all of them when ok
    std::string reason;              // for unreadable and damaged: what went wrong
};

std::string ScheduleFilePath();

std::string EncodeSchedule(const std::vector<CSchedule>& schedule);
ScheduleRead DecodeSchedule(const std::string& bytes);

ScheduleRead ReadScheduleFile(const std::string& path);
// Removes the temporary siblings that a TovrinUtil killed while it wrote the
// file left behind (those of running programs stay); for the start.
void RemoveScheduleLeftovers(const std::string& path);
// Creates the folder when it is missing. False with the errno in err; the
// file on disk is then untouched.
bool WriteScheduleFile(const std::string& path, const std::vector<CSchedule>& schedule, int& err);
// Copies a file that could not be read completely to a free sibling name
// ("schedule.dat.damaged", then with a number), before anything replaces it;
// a file too large to be read at all is moved to that name instead.
bool KeepDamagedCopy(const std::string& path, std::string& copyPath, int& err);
