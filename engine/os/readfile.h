// Reading a whole small file (a settings file, a list) into memory without
// locking or creating anything. Any thread.
#pragma once

#include <cstddef>
#include <string>

enum class ReadFileResult { ok, missing, tooLarge, failed };

// Reads the file at path into out. missing when the path or a folder on it
// does not exist; tooLarge when the file holds more than maxSize bytes;
// failed with the errno in err otherwise (not a regular file: EINVAL).
ReadFileResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::string& out,
                             int& err);
