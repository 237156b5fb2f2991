// Creating a named pipe, for tests that check a walk never opens one. Any
// thread; returns 0 or the errno value.
#pragma once

#include <string>

int CreateFifo(const std::string& path);
