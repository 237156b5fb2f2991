// Whether two paths name one file (same device and inode), for refusing to
// copy a file onto itself and for recognising a path spelled differently.
// Any thread.
#pragma once

#include <string>

// True when both paths exist and are the same file; false otherwise.
bool IsSameFile(const std::string& a, const std::string& b);
