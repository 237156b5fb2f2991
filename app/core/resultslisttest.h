// Test fixture of the results list and the search driver: a hand-made file
// store (a volume, folders, files with chosen sizes, times and attributes)
// in an otherwise empty index. Tests only.
#pragma once

#include <string>

#include "appsettingstest.h"
#include "index/fileindex.h"
#include "store/filestorage.h"

class ResultsListTest : public AppSettingsTest {
protected:
    void SetUp() override {
        AppSettingsTest::SetUp();
        std::filesystem::create_directories(m_root / "tmp");
        m_app.SetTempDir((m_root / "tmp").string() + "/");
        m_index.m_pFiles = MakeStore<CFileStorage>(101);
        m_volume = m_index.m_pFiles->AddInFolder("Data Disk", 0, &m_index.m_nFiles);
    }
    void TearDown() override {
        m_index.ResetIndex();
        AppSettingsTest::TearDown();
    }

    DWORD AddFolder(const std::string& path) {
        return m_index.m_pFiles->AddInFolder(path.c_str(), m_volume, &m_index.m_nFiles);
    }
    DWORD AddFile(DWORD folder, const std::string& name, DWORD size = 0, std::int32_t time = 0,
                  DWORD attributes = 0) {
        const DWORD file = m_index.m_pFiles->AddInFolder(name.c_str(), folder, &m_index.m_nFiles);
        FileRecordHeader header = m_index.m_pFiles->GetFileHeader(file);
        header.SetSize(size);
        header.SetModified(time);
        header.SetAttributes(attributes);
        return file;
    }

    CFileIndex m_index;
    DWORD m_volume = 0;
};
