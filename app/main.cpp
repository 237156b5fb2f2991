// TovrinWindow, the main program with its window: an index of the user's
// files and searches in it. The program's entry (tovrinmain.cpp, the file a
// user starts as Tovrin) hands every start to it, except the command-line
// runs without a display, which it runs itself, and a build or update with
// one, which it begins itself before it loads the window part.
#include "core/earlyjob.h"
#include "startup/windowprogram.h"

int main(int argc, char** argv) { return RunWindowProgram(argc, argv, nullptr); }
