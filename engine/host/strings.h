// The main program's string table: ids 10001 and 40002 to 40080 with their
// texts. Read-only after static initialisation; any thread.
#pragma once

#include <string>

// The text of a string-table entry; empty for an unknown id.
std::string LoadAppString(unsigned id);
