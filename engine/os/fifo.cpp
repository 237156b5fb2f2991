/*
 * Makes an owner-only named pipe at path; returns 0 or errno.
 */
#include "os/fifo.h"

#include <sys/stat.h>

#include <cerrno>

int CreateFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0 ? 0 : errno; }
