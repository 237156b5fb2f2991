#include "os/fifo.h"

#include <cerrno>
#include <sys/stat.h>

int CreateFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0 ? 0 : errno; }
