/*
 * Loads the zip library once per process on first use and fills a ZipLibrary table with each
 * function listed in TOVRIN_ZIP_FUNCTIONS. The first symbol that cannot be found ends the load and
 * records the library and symbol. LoadZipLibrary reports a failure through *error, while Zip()
 * expects an earlier successful load.
 */
#include "zip/ziplibrary.h"

#include <cassert>

#include "os/sharedlibrary.h"

namespace {

struct LoadedLibrary {
    ZipLibrary functions;
    bool loaded = false;
    std::string error;
};

LoadedLibrary Load() {
    LoadedLibrary result;
    // On failure the loader's message is left in result.error and loaded stays false.
    void* library = os::LoadSharedLibrary(TOVRIN_LIBZIP_SONAME, &result.error);
    if (!library) return result;
    std::string missing;
// Returns from Load at the first missing function, with loaded still false.
#define TOVRIN_ZIP_LOOKUP(name)                                                     \
    result.functions.name = reinterpret_cast<decltype(&::zip_##name)>(             \
        os::FindLibrarySymbol(library, "zip_" #name, &missing));                  \
    if (!result.functions.name) {                                                  \
        result.error = std::string(TOVRIN_LIBZIP_SONAME) + ": " + missing;         \
        return result;                                                             \
    }
    TOVRIN_ZIP_FUNCTIONS(TOVRIN_ZIP_LOOKUP)
#undef TOVRIN_ZIP_LOOKUP
    result.loaded = true;
    return result;
}

const LoadedLibrary& Library() {
    // The function-local static runs the load once, even for concurrent first callers. A failure
    // is kept as well, so later calls do not retry.
    static const LoadedLibrary library = Load();
    return library;
}

}  // namespace

const ZipLibrary* LoadZipLibrary(std::string* error) {
    const LoadedLibrary& library = Library();
    if (!library.loaded) {
        *error = "the zip library could not be loaded (" + library.error + ")";
        return nullptr;
    }
    return &library.functions;
}

const ZipLibrary& Zip() {
    const LoadedLibrary& library = Library();
    // Callers must have seen LoadZipLibrary succeed; the check is an assert only.
    assert(library.loaded);
    return library.functions;
}
