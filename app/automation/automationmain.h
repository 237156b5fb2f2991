// The start of the program for automation (the command line "-Automation"):
// with a registration token in the environment the process is an index
// server for one client; without one it is the broker. Either way it skips
// the single-instance hand-over and writes nothing at exit (no criteria,
// recent list or window placement). Returns the process's exit status.
#pragma once

// Whether the command line asks for automation.
bool IsAutomationStart(int argc, char** argv);
int RunAutomation(int argc, char** argv);
