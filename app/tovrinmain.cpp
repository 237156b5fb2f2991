// Tovrin, the program a user starts. A build, update or word-count run
// without a display ("-b", "-u", "-c") runs here, with the engine alone: it
// shows nothing, so it neither loads nor starts the window toolkit, and
// starts as fast as the engine. Every other start (the window, a second
// copy, a hand-over, automation) becomes the window program beside this
// file, with the same arguments and the same process.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "core/commandline.h"
#include "core/commandlinejob.h"
#include "core/consolehost.h"
#include "host/folders.h"
#include "os/replaceprocess.h"

namespace {

std::string CurrentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

int StartWindowProgram(int argc, char** argv) {
    std::string program = kWindowProgramName;
    try {
        program = GetExecutableFolder() + kWindowProgramName;
    } catch (const CFileException&) {
        // Not knowing our own folder, the window program cannot be found.
    }
    const int err = os::ReplaceProcess(program, std::vector<std::string>(argv, argv + argc));
    std::fprintf(stderr, "Tovrin: could not start %s: %s\n", program.c_str(), std::strerror(err));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine line = ParseCommandLine(args, CurrentFolder());
    if (!IsCommandLineAction(line.action) || HasDisplay()) return StartWindowProgram(argc, argv);
    CConsoleHost host;
    return RunCommandLineJob(line, host);
}
