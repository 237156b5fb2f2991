// Tovrin, the program a user starts. A build, update or word-count run
// without a display ("-b", "-u", "-c") runs here, with the engine alone: it
// shows nothing, so it neither loads nor starts the window toolkit, and
// starts as fast as the engine. A build or update with a display begins
// here too, and only then loads the window part as a library, so that the
// work runs while the toolkit is loaded and started. Every other start (the
// window, a second copy, a hand-over, automation) becomes the window program
// beside this file, with the same arguments and the same process.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "core/commandline.h"
#include "core/commandlinejob.h"
#include "core/consolehost.h"
#include "core/earlyjob.h"
#include "core/handoverhost.h"
#include "core/startsettings.h"
#include "core/windowlibrary.h"
#include "host/folders.h"
#include "os/displayprobe.h"
#include "os/replaceprocess.h"
#include "os/sharedlibrary.h"
#include "tovrindoc.h"

namespace {

std::string CurrentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

std::string BesideThisProgram(const char* name) {
    try {
        return GetExecutableFolder() + name;
    } catch (const CFileException&) {
        // Not knowing our own folder, the file cannot be found.
        return name;
    }
}

int StartWindowProgram(int argc, char** argv) {
    const std::string program = BesideThisProgram(kWindowProgramName);
    const int err = os::ReplaceProcess(program, std::vector<std::string>(argv, argv + argc));
    std::fprintf(stderr, "Tovrin: could not start %s: %s\n", program.c_str(), std::strerror(err));
    return 1;
}

bool BeginsBeforeWindow(const CommandLine& line, int argc, char** argv) {
    using A = CommandLine::Action;
    if (line.action != A::kBuild && line.action != A::kUpdate) return false;
    // An automation start is the window program's own.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kAutomationStartOption) == 0) return false;
    // With a display that does not answer the window program ends the
    // start before anything touches the index.
    return os::DisplayAnswers();
}

int BeginJobThenWindow(int argc, char** argv, const CommandLine& line) {
    // The locale the window program runs in, set before the worker starts:
    // the toolkit's start then changes nothing the worker reads.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    CHandOverHost host;
    InitStartSettings(host);
    auto job = std::make_unique<CEarlyJob>();
    job->Start(line, host);
    std::string error;
    void* library = os::LoadSharedLibrary(BesideThisProgram(kWindowLibraryName), &error);
    void* entry = library ? os::FindLibrarySymbol(library, kWindowEntryName, &error) : nullptr;
    if (entry) return reinterpret_cast<WindowEntry>(entry)(argc, argv, job.release());
    // Without its window the job still ends as a run without a display does.
    std::fprintf(stderr, "Tovrin: cannot load the window: %s\n", error.c_str());
    if (!job->IsStarted()) return 1;
    std::unique_ptr<CTovrinDoc> doc = job->TakeDocument();
    return FinishCommandLineJob(*doc, line.action == CommandLine::Action::kBuild, host);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine line = ParseCommandLine(args, CurrentFolder());
    if (IsCommandLineAction(line.action) && !HasDisplay()) {
        CConsoleHost host;
        return RunCommandLineJob(line, host);
    }
    if (BeginsBeforeWindow(line, argc, argv)) return BeginJobThenWindow(argc, argv, line);
    return StartWindowProgram(argc, argv);
}
