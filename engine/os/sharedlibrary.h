// Loading a shared library at run time and finding its functions, for
// libraries that only some runs need: a process that never calls one does
// not pay for loading it and its own dependencies at start. A library once
// loaded stays loaded until the process ends. Any thread may call these.
#pragma once

#include <string>

namespace os {

// Loads the library by its file name (its soname, looked up as the dynamic
// linker looks up a program's libraries). Returns nullptr with *error set
// to the loader's reason when it cannot be loaded.
void* LoadSharedLibrary(const std::string& name, std::string* error);

// The address of a function or object of a loaded library, or nullptr with
// *error set when the library has no such symbol.
void* FindLibrarySymbol(void* library, const char* symbol, std::string* error);

}  // namespace os
