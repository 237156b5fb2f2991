// A test's own world for building indexes and saving documents: a folder
// unique to the run (host/testfolder.h) with the settings files, the
// data, program and temporary folders and a small tree of text files, and a
// headless application object pointed at it. Tests only; one test's thread
// sets it up and tears it down.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/headlessapp.h"
#include "host/testfolder.h"

class WorkerTestEnv : public testing::Test {
protected:
    void SetUp() override {
        m_base = MakeTestFolder("tovrin_worker_");
        for (const char* sub : {"data", "program", "tmp", "tree", "docs"})
            std::filesystem::create_directories(m_base / sub);
        setenv("XDG_DATA_HOME", (m_base / "data").c_str(), 1);
        setenv("TOVRIN_USER_SETTINGS", (m_base / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_base / "machine.reg").c_str(), 1);
        m_app.SetTempDir((m_base / "tmp").string() + "/");
        m_app.SetProgramFolder((m_base / "program").string() + "/");
        WriteFile(m_base / "program" / "skip.txt", "the\nand\n");
        m_tree = (m_base / "tree").string() + "/";
        WriteFile(m_tree + "a.txt", "apple banana cherry");
        WriteFile(m_tree + "b.txt", "banana date");
        WriteFile(m_tree + "sub/c.txt", "cherry elderberry fig");
    }
    void TearDown() override {
        m_app.SetMainFrame(nullptr);
        std::filesystem::remove_all(m_base);
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A path for an index document in the test's folder.
    std::string DocPath(const std::string& name) const { return (m_base / "docs" / name).string(); }

    std::filesystem::path m_base;
    std::string m_tree;
    CHeadlessApp m_app;
};
