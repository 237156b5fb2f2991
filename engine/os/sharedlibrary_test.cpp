/*
 * Checks that a library or symbol that cannot be found yields nullptr and an error text naming it,
 * while a known library and one of its functions are found.
 */
#include "os/sharedlibrary.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedLibraryTest, AMissingLibraryOrSymbolIsRefusedWithTheLoadersReason) {
    std::string error;
    EXPECT_EQ(os::LoadSharedLibrary("libtovrin-no-such-library.so.7", &error), nullptr);
    EXPECT_NE(error.find("libtovrin-no-such-library.so.7"), std::string::npos) << error;

    // The C library is loaded in every process, so it always opens.
    error.clear();
    // Opening a library that is already loaded returns a handle to it rather than loading a second
    // copy.
    void* library = os::LoadSharedLibrary("libc.so.6", &error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_NE(os::FindLibrarySymbol(library, "strlen", &error), nullptr);
    EXPECT_EQ(os::FindLibrarySymbol(library, "tovrin_no_such_function", &error), nullptr);
    EXPECT_NE(error.find("tovrin_no_such_function"), std::string::npos) << error;
}

}  // namespace
