// A program that only serves automation, for the tests of a build that has
// no main program yet.
#include "automationmain.h"

int main(int argc, char** argv) { return RunAutomation(argc, argv); }
