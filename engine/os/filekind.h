// What a path names, for code that opens only stored files (an index
// document): a named pipe would answer with nothing, a device with endless
// or harmful bytes, a file of the kernel's own file systems (/proc, /sys)
// with a size of 0 and contents that change with each read. Links are
// followed. Any thread.
#pragma once

#include <string>

namespace os {

enum class FileKind { regular, folder, pipe, device, socket, kernel, other };

// 0 with *kind set, or the errno of the failed look-up (ENOENT: missing).
int GetFileKind(const std::string& path, FileKind* kind);

}  // namespace os
