// The main program's string table: ids 10001 and 40002 to 40080 with their
// texts. Read-only after static initialisation; any thread.
#pragma once

#include <initializer_list>
#include <string>

// The text of a string-table entry; empty for an unknown id.
std::string LoadAppString(unsigned id);

// The text with each "%d" replaced by the next number, in order; a "%d"
// without a number left stays as it is, and nothing else is interpreted.
std::string FormatNumbers(std::string text, std::initializer_list<long long> numbers);

// What the user is told about an index file found damaged (file empty: the
// index as a whole): only a build mends it.
std::string DamagedIndexText(const std::string& file);
