// A test's own temporary folder under testing::TempDir(): the prefix, the
// test's suite and name, a number drawn once per process and a counter, made
// with an exclusive create, so that tests running at the same time in other
// checkouts or processes never share, or delete, one another's folder. The
// fixture that asks for it removes it in its TearDown. Tests only; one thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

inline std::filesystem::path MakeTestFolder(const std::string& prefix) {
    static const unsigned run = std::random_device{}();
    static unsigned counter = 0;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix;
    if (info) name += std::string(info->test_suite_name()) + "_" + info->name() + "_";
    // Parameterised tests have '/' in their names.
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path base(testing::TempDir());
    std::filesystem::create_directories(base);
    for (;;) {
        std::filesystem::path folder =
            base / (name + std::to_string(run) + "_" + std::to_string(++counter));
        // False when the folder exists already: someone else's, try the next.
        if (std::filesystem::create_directory(folder)) return folder;
    }
}
