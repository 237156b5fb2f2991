// Test support for the store tests: a headless application whose temporary
// folder is the test's own, a document whose index path lies there, and
// saving or loading one store through an archive file. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/file.h"
#include "base/pathdocument.h"
#include "host/headlessapp.h"
#include "host/testfolder.h"

class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTestFolder("tovrin_store_");
        std::filesystem::create_directories(m_dir / "tmp");
        m_app.SetTempDir((m_dir / "tmp").string() + "/");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string IndexPath() const { return (m_dir / "index.Tov").string(); }
    std::string CompanionPath(const std::string& ext) const {
        return (m_dir / ("index." + ext)).string();
    }

    // Writes the object's part alone (no class tag) into the index file.
    void Save(CObject& object) {
        CPathDocument doc(IndexPath());
        CFile file(IndexPath(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, &doc);
        object.Serialize(ar);
        ar.Close();
    }
    void Load(CObject& object) {
        CPathDocument doc(IndexPath());
        CFile file(IndexPath(), CFile::modeRead);
        CArchive ar(&file, CArchive::load, &doc);
        object.Serialize(ar);
    }

    static std::vector<BYTE> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    CHeadlessApp m_app;
    std::filesystem::path m_dir;
};
