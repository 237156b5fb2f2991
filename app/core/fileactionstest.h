// Test fixture of the file commands: a test's own folder with its own
// settings and XDG folders, a headless application whose temporary folder
// lies inside it, a launcher that records what it would start, and the
// hostile names every file command must carry. Used by the core's tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/headlessapp.h"
#include "host/testfolder.h"
#include "os/launch.h"

// Names with blanks, quotes, '$(...)', backquotes, a newline and bytes that
// are not UTF-8.
inline const std::vector<std::string>& HostileNames() {
    static const std::vector<std::string> names = {
        "plain.txt",          "with blank.txt",      "it's.txt",         "say \"hi\".txt",
        "$(touch PWNED).txt", "`touch PWNED`.txt",   "line\nbreak.txt",  "bytes\xff\xfe.txt",
        "back\\slash.txt",    "semi;colon&amp.txt",  "%F%N.txt",         "-dash.txt",
    };
    return names;
}

class FileActionsTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = MakeTestFolder("fileactions_");
        for (const char* sub : {"tmp", "config", "data", "cache"})
            std::filesystem::create_directories(m_root / sub);
        setenv("TOVRIN_USER_SETTINGS", (m_root / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_root / "machine.reg").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
        unsetenv("VISUAL");
        unsetenv("EDITOR");
        m_app.SetTempDir(TempDir());
        os::SetLauncherForTests([this](const std::vector<std::string>& argv, const std::string&) {
            m_launched.push_back(argv);
            return m_launchResult;
        });
    }
    void TearDown() override {
        os::SetLauncherForTests({});
        std::filesystem::remove_all(m_root);
    }

    std::string TempDir() const { return (m_root / "tmp").string() + "/"; }
    bool TempIsEmpty() const { return std::filesystem::is_empty(m_root / "tmp"); }

    // Writes a file below the test's folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path file = m_root / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_root;
    CHeadlessApp m_app;
    std::vector<std::vector<std::string>> m_launched;
    int m_launchResult = 0;
};
