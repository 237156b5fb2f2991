// The launcher's settings file, CDTovrin.ini, as it comes on the media. It is
// read as bytes (at most kMaxLauncherIniSize), split into lines on LF with one
// CR before each LF dropped (so a file written on Windows works), a UTF-8
// byte-order mark skipped. A line holding "=" gives a key, the text before
// the first "=" with A-Z lower-cased and nothing trimmed, and its value, the
// rest of the line; a later line replaces an earlier one of the same key.
// Lines without "=" (section headers included) and empty keys are skipped.
// Plain values and functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

using LauncherIni = std::unordered_map<std::string, std::string>;

inline constexpr std::size_t kMaxLauncherIniSize = 1 << 20;

LauncherIni ParseLauncherIni(const std::string& bytes);

// False when the file cannot be read: missing, not a file, larger than the
// cap or unreadable; ini is then left empty, so every key has its default.
bool ReadLauncherIni(const std::string& path, LauncherIni& ini);

// The value of a key given in lower case; empty when absent.
std::string IniValue(const LauncherIni& ini, const std::string& key);

// A path value (indexdir, index, initialindex, editor): trailing blanks
// dropped, since names ignored them where the media were made, and '\'
// read as '/'.
std::string IniPathValue(const std::string& value);

// A number value: the leading decimal integer after optional blanks and a
// sign, 0 when there is none; a value out of range saturates.
std::int32_t IniNumber(const std::string& value);
