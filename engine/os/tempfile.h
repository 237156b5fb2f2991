// Temporary files named prefix + four hexadecimal digits + ".TMP" (for
// example "worA3F1.TMP"), created empty and exclusively (O_EXCL, mode 0600),
// so a name is never shared with another file or process. The caller owns the
// file: it opens it by name and deletes it. Any thread.
#pragma once

#include <string>

// Creates a new empty file in folder (with or without a trailing '/'; empty
// for the current folder) and
// stores its path in *path. False and *err (errno) when no name could be
// created: the folder is missing or unwritable, or every number is taken.
bool CreateTempFile(const std::string& folder, const std::string& prefix, std::string* path,
                    int* err);

// Tests: the next `count` calls of CreateTempFile fail with err (0 clears).
void InjectTempFileFailure(int err, int count = 1);
