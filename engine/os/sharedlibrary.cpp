/*
 * Wraps dlopen and dlsym, turning a null result into an error text from dlerror, or a fallback
 * naming the library or symbol when the loader gives none.
 */
#include "os/sharedlibrary.h"

#include <dlfcn.h>

namespace os {

namespace {

std::string LoaderError(const std::string& fallback) {
    const char* text = ::dlerror();
    return text ? std::string(text) : fallback;
}

}  // namespace

void* LoadSharedLibrary(const std::string& name, std::string* error) {
    // RTLD_LOCAL: the library's symbols serve only the caller's lookups.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) *error = LoaderError(name + ": cannot be loaded");
    return library;
}

// Any earlier loader error is cleared first, so a failure text belongs to this lookup. A null
// library is refused without calling dlsym.
void* FindLibrarySymbol(void* library, const char* symbol, std::string* error) {
    ::dlerror();
    void* address = library ? ::dlsym(library, symbol) : nullptr;
    if (!address) *error = LoaderError(std::string(symbol) + ": not found");
    return address;
}

}  // namespace os
