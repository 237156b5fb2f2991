// Run Command With: writes a POSIX shell script into the private temporary
// folder with one command line per selected row (or, for single execution,
// one line that receives a parameter file listing the rows), after a first
// line that hands the values to the shell as data (commandtemplate.h);
// optionally shows the generated files in the editor and asks before
// running; and starts the script in the terminal setting, or detached
// without a terminal when that setting is empty. The script deletes itself
// (and its parameter file) with its last lines; every other way out deletes
// them here: "No" to the question, a failed write, a failed start.
// Names: "cmd" + four hexadecimal digits + ".TMP" as drawn, the script that
// name with "bat" for "TMP"; a name that is taken is never replaced, another
// is drawn instead. User-interface thread.
#pragma once

#include <string>
#include <vector>

#include "selectedfile.h"

struct RunCommandOptions {
    std::string command;  // the template (commandtemplate.h)
    bool singleExecution = false;
    bool pause = true;
    bool preview = true;
};

// Shows what went wrong itself; false when nothing was started.
bool RunCommandWith(const RunCommandOptions& options, const std::vector<SelectedFile>& rows,
                    const std::string& tempDir);

// The terminal setting, "options" "terminal": absent gives
// "x-terminal-emulator -e"; an empty value runs the script without one.
std::string TerminalSetting();

// The script's text for the rows (normal mode) and its path; exposed for the
// preview and for tests.
std::string NormalScript(const RunCommandOptions& options, const std::vector<SelectedFile>& rows,
                         const std::string& scriptPath);
// Single execution: the parameter file's text (rows whose replacement holds
// a line break are left out and named in *skipped) and the script's.
std::string ParameterFileText(const std::string& command, const std::vector<SelectedFile>& rows,
                              std::vector<std::string>* skipped);
std::string SingleScript(const RunCommandOptions& options, const std::string& parameterFile,
                         const std::string& scriptPath);
