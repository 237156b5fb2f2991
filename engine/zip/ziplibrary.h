// The zip library's functions, loaded on first use. Most runs never meet an
// archive (a search, an update of a folder without zip files), and loading
// the library with its compression and cryptography dependencies costs a
// fresh process more than opening an index does. Loaded once per process
// and never unloaded; any thread may call these.
#pragma once

#include <zip.h>

#include <string>

// Every library function the engine calls: one list, so that a call through
// the table cannot miss its lookup.
// Members are named as the library's functions without their "zip_".
#define TOVRIN_ZIP_FUNCTIONS(X)                                                           \
    X(close) X(discard) X(error_fini) X(error_init_with_code) X(error_strerror) X(fclose) \
    X(fdopen) X(file_add) X(file_get_external_attributes) X(file_set_encryption)          \
    X(file_strerror) X(fopen_index) X(fopen_index_encrypted) X(fread) X(get_num_entries)  \
    X(open) X(source_file) X(source_free) X(stat_index) X(stat_init) X(strerror)

struct ZipLibrary {
#define TOVRIN_ZIP_MEMBER(name) decltype(&::zip_##name) name = nullptr;
    TOVRIN_ZIP_FUNCTIONS(TOVRIN_ZIP_MEMBER)
#undef TOVRIN_ZIP_MEMBER
};

// The library, loaded at the first call; nullptr with *error saying why
// when it or one of its functions cannot be found.
const ZipLibrary* LoadZipLibrary(std::string* error);

// The library a successful LoadZipLibrary loaded: for code that holds an
// archive the library opened.
const ZipLibrary& Zip();
