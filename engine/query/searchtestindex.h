// Test helper: a small index for query tests. CSearchTestIndex writes a
// table of files (folder below the corpus root, name, text) into the test's
// own temporary folder, points a CHeadlessApp, the settings and the data
// folder (with its skip list) there, and builds a CFileIndex of every file
// through the real build. Search() and Described() print a hit map as
// sorted "name:hits" items (folders below the root) for exact comparisons.
// Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/headlessapp.h"
#include "index/fileindex.h"
#include "query/hitmap.h"
#include "store/filestorage.h"

struct TestFile {
    std::string folder;  // below the root, "" or ending in '/'
    std::string name;
    std::string text;
};

struct TestIndexOptions {
    DWORD minWordLen = 2;
    DWORD numbers = 1;
    bool wordCounts = true;
    std::string skipWords = "the\nand\n";
};

class CSearchTestIndex {
public:
    explicit CSearchTestIndex(const std::vector<TestFile>& files,
                              const TestIndexOptions& options = {}) {
        namespace fs = std::filesystem;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(testing::TempDir()) /
                ("tovrin_query_" + std::string(info ? info->name() : "x") + "_" +
                 std::to_string(std::random_device{}()));
        fs::create_directories(m_dir / "data" / "tovrin");
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        setenv("TOVRIN_USER_SETTINGS", (m_dir / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_dir / "machine.reg").c_str(), 1);
        std::ofstream(m_dir / "data" / "tovrin" / "skip.txt") << options.skipWords;
        m_app.SetTempDir((m_dir / "tmp").string() + "/");
        m_app.SetProgramFolder((m_dir / "program").string());

        m_root = (m_dir / "corpus").string() + "/";
        fs::create_directories(m_root);
        for (const TestFile& f : files) {
            fs::create_directories(m_root + f.folder);
            std::ofstream(m_root + f.folder + f.name, std::ios::binary) << f.text;
        }
        m_index.SetMinWordLength(options.minWordLen);
        m_index.SetNumberHandling(options.numbers);
        m_index.SetIncludeWordCounts(options.wordCounts ? 1 : 0);
        m_index.AddInclude((m_root + "*").c_str());
        m_index.Build();
    }

    ~CSearchTestIndex() {
        m_index.ResetIndex();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    CFileIndex& Index() { return m_index; }
    CHeadlessApp& App() { return m_app; }
    const std::string& Root() const { return m_root; }

    // "a.txt:0 b.txt:3 old/:0": the map's records by name (folders below the
    // root) with their hit counts.
    std::string Described(const CHitMap& map) const {
        std::vector<std::string> items;
        for (const auto& [file, hit] : map) {
            std::string name = m_index.m_pFiles->GetText(file);
            if (name.compare(0, m_root.size(), m_root) == 0) name.erase(0, m_root.size());
            items.push_back(name + ":" + std::to_string(hit.nHits));
        }
        std::sort(items.begin(), items.end());
        std::string out;
        for (const auto& item : items) out += (out.empty() ? "" : " ") + item;
        return out;
    }

    // A fresh search into an empty map.
    std::string Search(const std::string& phrase, const CSearchCriteria& criteria) {
        CHitMap map(CHitMap::BucketsFor(m_index.m_nFiles));
        m_index.Search(phrase, criteria, map);
        return Described(map);
    }

private:
    std::filesystem::path m_dir;
    std::string m_root;
    CHeadlessApp m_app;
    CFileIndex m_index;
};
