// Test fixture of the contents pane's core: a private folder with its own
// settings files, a headless application object and a document stand-in.
// Used by the core's tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "contentscore.h"
#include "host/headlessapp.h"

class CFakeContentsDoc : public CContentsDocLink {
public:
    int GetNearCount() const override { return m_nNear; }
    std::string GetSearchPhrase() const override { return m_strPhrase; }
    bool IsSoundexSearch() const override { return m_bSoundex; }

    int m_nNear = 8;
    std::string m_strPhrase;
    bool m_bSoundex = false;
};

class ContentsTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::path(testing::TempDir()) /
                 ("tovrin_contents_" + std::string(info->test_suite_name()) + "_" + info->name() +
                  "_" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "tmp");
        setenv("TOVRIN_USER_SETTINGS", (m_root / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_root / "machine.reg").c_str(), 1);
        m_app.SetTempDir((m_root / "tmp").string() + "/");
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Writes a file below the test's folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path file = m_root / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

    // Loads bytes from a file of that name into a fresh core and returns the text.
    std::string Show(const std::string& name, const std::string& bytes, DWORD languages = 0,
                     bool dosText = false) {
        CContentsCore core;
        core.SetLanguageFlags(languages);
        core.SetDosText(dosText);
        EXPECT_TRUE(core.LoadFile(Write(name, bytes), false, 0)) << name;
        return std::string(core.GetTextView());
    }

    std::filesystem::path m_root;
    CHeadlessApp m_app;
};
