// The main program with its window, as one call: what TovrinWindow runs,
// and what the program's entry runs after it began a build or update itself
// (the window part loaded afterwards, so that the work runs meanwhile).
// Returns the process's exit status. Start-up thread, once per process.
#pragma once

#include <memory>

class CEarlyJob;

// early: the build or update begun before, or null.
int RunWindowProgram(int argc, char** argv, std::unique_ptr<CEarlyJob> early);
