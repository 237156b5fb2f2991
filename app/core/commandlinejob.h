// The unattended runs of the main program without a display ("-b", "-u" and
// "-c" when there is none): they need neither windows nor the window
// toolkit, so the program's entry runs them with the engine alone and starts
// as fast as the engine does. Such a run sets up what every start sets up,
// opens the index in a document, builds or updates it on the worker thread
// (at the lowest priority) or writes the word-count file, saves as the end of
// a command-line run does, and returns the exit status: 0 when the job was
// done and saved, 1 otherwise. The desktop's menu entries and the automation
// service file are left to the next start with a window, which renews them.
// Start-up thread; the application object must be installed.
#pragma once

#include <string>

#include "commandline.h"

class CTovrinApp;
class CTovrinDoc;

// The program a user starts, Tovrin, and the window program it hands the
// other starts to, TovrinWindow: two files in one folder, beside the
// libraries they share (windowlibrary.h).
inline constexpr char kProgramEntryName[] = "Tovrin";
inline constexpr char kWindowProgramName[] = "TovrinWindow";
// The program a user starts, beside the running executable: what the
// desktop's menu entry and the automation service file name.
std::string ProgramEntryPath();

// Whether the environment names a display the window toolkit can use
// (DISPLAY, WAYLAND_DISPLAY, or a platform chosen with QT_QPA_PLATFORM).
bool HasDisplay();

// line.action is kBuild, kUpdate or kWordCount.
int RunCommandLineJob(const CommandLine& line, CTovrinApp& host);
// The end of a build or update whose worker doc started: waits for it and
// saves as the end of a command-line run does; the exit status.
int FinishCommandLineJob(CTovrinDoc& doc, bool build, CTovrinApp& host);
