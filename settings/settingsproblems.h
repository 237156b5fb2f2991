// Settings files that cannot be used: one far larger than any of ours, or
// one that cannot be read. Their values read as their defaults and nothing is
// written into them, so the user must hear of it: each file is told once per
// process, on standard error at once and to the program through
// TakeSettingsProblems, which shows the texts to the user. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Files larger than this are not read.
inline constexpr std::size_t kMaxSettingsFile = 16u << 20;

// Records that the file at path was ignored; err 0 means it was too large,
// else the errno of the failed read.
void ReportSettingsProblem(const std::string& path, int err);

// The texts reported since the last call, oldest first.
std::vector<std::string> TakeSettingsProblems();

// Reads the settings files of both roots once, so that a file that cannot be
// used is told when a program starts rather than when a value is first
// needed; then TakeSettingsProblems.
std::vector<std::string> CheckSettingsFiles();
