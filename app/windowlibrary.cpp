// The entry of the window part when the program's entry loads it as a
// library (see core/windowlibrary.h).
#include "core/windowlibrary.h"

#include <memory>

#include "core/earlyjob.h"
#include "startup/windowprogram.h"

extern "C" __attribute__((visibility("default"))) int TovrinRunWindow(int argc, char** argv,
                                                                      CEarlyJob* job) {
    return RunWindowProgram(argc, argv, std::unique_ptr<CEarlyJob>(job));
}

// The type the program's entry calls it by.
static_assert(std::is_same_v<decltype(&TovrinRunWindow), WindowEntry>);
