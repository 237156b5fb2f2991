// Test fixture of the main program's core: its own settings files and XDG
// folders in a private temporary folder, and a headless application object.
// Tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/headlessapp.h"
#include "host/testfolder.h"

class AppSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        m_root = MakeTestFolder("tovrin_app_");
        setenv("TOVRIN_USER_SETTINGS", (m_root / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_root / "machine.reg").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
        m_app.SetProgramFolder(m_root.string());
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path m_root;
    CHeadlessApp m_app;
};
