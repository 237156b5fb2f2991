// The system's text for an errno value. Any thread.
#pragma once

#include <string>

std::string ErrnoText(int err);
