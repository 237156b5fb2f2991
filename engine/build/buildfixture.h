// A small tree of folders and files in a test's own temporary folder, with a
// headless application pointed at it, and readers that turn a built index
// back into plain values for comparison. Tests only; one test's thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/headlessapp.h"
#include "host/testfolder.h"
#include "index/fileindex.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"

class BuildFixture : public testing::Test {
protected:
    void SetUp() override {
        m_base = MakeTestFolder("tovrin_build_");
        std::filesystem::create_directories(m_base / "data");
        setenv("XDG_DATA_HOME", (m_base / "data").c_str(), 1);
        setenv("TOVRIN_USER_SETTINGS", (m_base / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_base / "machine.reg").c_str(), 1);
        m_app.SetTempDir((m_base / "tmp").string() + "/");
        m_app.SetProgramFolder((m_base / "program").string());
        m_root = (m_base / "tree").string() + "/";
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override {
        m_index.ResetIndex();
        std::filesystem::remove_all(m_base);
    }

    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = m_root + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Full path of every file and folder record, deleted ones marked "(deleted)".
    std::vector<std::string> RecordPaths() const {
        std::vector<std::string> paths;
        const CFileStorage& files = *m_index.m_pFiles;
        for (DWORD r = files.GetFirst(); r != 0; r = files.GetNext(r)) {
            if (files.GetFileHeader(r).GetParent() == 0) continue;  // volumes
            std::string path = files.GetFullPath(r);
            if (CTextStorage::IsDeleted(files.GetText(r))) path += " (deleted)";
            paths.push_back(path);
        }
        return paths;
    }

    DWORD Word(const std::string& word) const { return m_index.m_pWords->Find(word.c_str()); }

    // The files of a word, newest first: its latest file, then its blocks,
    // each as "name:count".
    std::vector<std::string> Postings(const std::string& word) const {
        std::vector<std::string> out;
        const DWORD w = Word(word);
        if (w == 0) return out;
        WordRecordHeader header(m_index.m_pWords->GetHeader(w));
        const CFileStorage& files = *m_index.m_pFiles;
        out.push_back(std::string(files.GetText(header.GetLatestFile())) + ":" +
                      std::to_string(header.GetLatestCount()));
        if (header.GetNewestBlock() == 0) return out;
        CPostingsReader reader(*m_index.m_pLinks, header.GetNewestBlock());
        DWORD file = 0;
        BYTE count = 0;
        while (reader.Next(file, count))
            out.push_back(std::string(files.GetText(file)) + ":" + std::to_string(count));
        return out;
    }

    std::filesystem::path m_base;
    std::string m_root;
    CHeadlessApp m_app;
    CFileIndex m_index;
};
