// Appending to a file the user keeps (the contents pane's export file): the
// bytes go to the end in one write with O_APPEND, so two programs appending
// at once never interleave inside one text, and nothing before the end is
// ever rewritten. The file is created (0666 less the umask) when missing.
// Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace os {

// 0 or the errno of the failure (a folder in the file's place is EISDIR).
int AppendToFile(const std::string& path, const void* data, std::size_t size);

}  // namespace os
