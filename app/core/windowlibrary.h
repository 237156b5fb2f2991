// The window part of the main program as a library beside the programs,
// for the program's entry to load after it began a build or update itself:
// the work then runs while the window toolkit is loaded and started.
#pragma once

class CEarlyJob;

inline constexpr char kWindowLibraryName[] = "libtovrinwindow.so";
inline constexpr char kWindowEntryName[] = "TovrinRunWindow";

// The library's entry: runs the program with its window as TovrinWindow
// does, taking over the job (owned from then on; never null), and returns
// the exit status.
using WindowEntry = int (*)(int argc, char** argv, CEarlyJob* job);
